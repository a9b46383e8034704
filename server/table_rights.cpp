#include "table_rights.h"

#include "row_access.h"
#include "json_text.h"

#include <charconv>
#include <stdexcept>

namespace qv::server {

namespace {

using Json = nlohmann::json;

// How a table's generic records are guarded.
enum class Guard {
    Form,             // reads and writes: the form's right of the method
    Lookup,           // writes: the form's right; reads: any user (other screens look the rows up)
    Administrators,   // reads and writes: administrators
    AdminWrites,      // writes: administrators; reads: any user
    AnyUser,          // any user of the company (a user's own messages and conversations)
    ServerOwn,        // writes: the server only; reads: the form's consult right (none: nobody)
};

struct Declaration {
    const char* table;
    Guard guard;
    const char* form;
};

// Every table of the dictionary (an alias of a table stands for it).
const Declaration kTables[] = {
    // Sales, purchases and finance records, and what is made from them.
    {"registro", Guard::Form, "Registro"},
    {"registro_item", Guard::Form, "Registro"},
    {"Registro_CupomDesconto", Guard::Form, "Registro"},
    {"Registro_EnderecoEntrega", Guard::Form, "Registro"},
    {"Registro_ParcelaNovo", Guard::Form, "Registro"},
    {"RegistroCentroCusto", Guard::Form, "Registro"},
    {"RegistroExecucaoPagamento", Guard::Form, "Registro"},
    {"RegistroVendas", Guard::Form, "Registro"},
    {"RegistroVendasLog", Guard::Form, "Registro"},
    {"Registro_Caixa", Guard::Form, "Registro"},
    {"entradasaida", Guard::Form, "Registro"},
    {"Cpr", Guard::Form, "Registro"},
    {"boleto", Guard::Form, "Registro"},
    {"BoletoRemessa", Guard::Form, "Registro"},
    {"BoletoRetorno", Guard::Form, "Registro"},
    {"repositorioremessaboleto", Guard::Form, "Registro"},
    {"FechamentoCaixa", Guard::Form, "Registro"},
    {"FechamentoCaixa_Itens", Guard::Form, "Registro"},
    {"FechamentoCartao", Guard::Form, "Registro"},
    {"Entrega", Guard::Form, "Registro"},
    {"Entrega_item", Guard::Form, "Registro"},
    {"Grafico", Guard::ServerOwn, "Registro"},
    {"TotGeral", Guard::ServerOwn, "Registro"},
    {"DashBoard", Guard::ServerOwn, "Registro"},
    {"EmpresaReceber", Guard::ServerOwn, "Registro"},
    {"EmpresaPagar", Guard::ServerOwn, "Registro"},
    {"Verificar", Guard::ServerOwn, "Registro"},
    {"UltimosRegistrosBrenvik", Guard::ServerOwn, "Registro"},
    {"Cheque", Guard::Form, "Cheque"},
    {"banco", Guard::Form, "Banco"},
    {"BancoMovimento", Guard::Form, "Banco"},
    {"MensagemEmail", Guard::Form, "Banco"},
    {"planocontas", Guard::Lookup, "PlanoContas"},
    {"PlanoContasContabil", Guard::Lookup, "PlanoContasContabil"},
    {"CentroCusto", Guard::Lookup, "CentroCusto"},
    {"tipodocumento", Guard::Lookup, "TipoDocumento"},
    {"GrupoFechamento", Guard::Lookup, "GrupoFechamento"},
    {"Orcamento", Guard::Form, "Orcamento"},
    {"Orcamento_item", Guard::Form, "Orcamento"},
    {"Orcamento_ParcelaNovo", Guard::Form, "Orcamento"},
    {"OrdemCompra", Guard::Form, "OrdemCompra"},
    {"OrdemCompra_item", Guard::Form, "OrdemCompra"},
    {"OrdemCompra_ParcelaNovo", Guard::Form, "OrdemCompra"},
    {"SugestaoCompra", Guard::Form, "OrdemCompra"},
    {"OrdemEntrega", Guard::Form, "OrdemEntrega"},
    {"OrdemEntrega_item", Guard::Form, "OrdemEntrega"},
    {"Carrinho", Guard::Form, "Carrinho"},
    {"Comanda", Guard::Lookup, "Comanda"},
    {"CadastrarComanda", Guard::Lookup, "Comanda"},
    {"dre_modelo", Guard::Form, "Configuracao"},
    {"dre_linha", Guard::Form, "Configuracao"},
    {"dre_linha_vinculo", Guard::Form, "Configuracao"},
    {"dre_linha_composicao", Guard::Form, "Configuracao"},

    // Products and stock.
    {"produto", Guard::Form, "Produto"},
    {"Produto_Estoque", Guard::Form, "Produto"},
    {"Estoque", Guard::Form, "Produto"},
    {"Produto_Fornecedor", Guard::Form, "Produto"},
    {"produtoFornecedorRefIntegracao", Guard::Form, "Produto"},
    {"Produto_Serie", Guard::Form, "Produto"},
    {"ProdutoPromocao", Guard::Form, "Produto"},
    {"ProdutoPromocaoHistorico", Guard::Form, "Produto"},
    {"produtoComplemento", Guard::Form, "Produto"},
    {"produtoComplementoRefIntegracao", Guard::Form, "Produto"},
    {"ProdutoRefIntegracao", Guard::Form, "Produto"},
    {"ImagensProduto", Guard::Form, "Produto"},
    {"AtualizaPreco", Guard::Form, "Produto"},
    {"Etiqueta", Guard::Form, "Produto"},
    {"ProdutoAjusteEstoque", Guard::Form, "Produto"},
    {"AjusteEstoque", Guard::Form, "Produto"},
    {"AjusteEstoquePrincipal", Guard::Form, "Produto"},
    {"AjusteEstoqueMovimento", Guard::Form, "Produto"},
    {"ProdutoVendas", Guard::ServerOwn, "Produto"},
    {"ProdutoCompras", Guard::ServerOwn, "Produto"},
    {"ProdutoResumo", Guard::ServerOwn, "Produto"},
    {"ProdutoEstoqueTotal", Guard::ServerOwn, "Produto"},
    {"ProdutoVendasItens", Guard::ServerOwn, "Produto"},
    {"ControleRecalculoEstoque", Guard::ServerOwn, "Produto"},
    {"ListaCompra", Guard::Form, "ListaCompra"},
    {"KitProduto", Guard::Lookup, "KitProduto"},
    {"KitProduto_Item", Guard::Lookup, "KitProduto"},
    {"TabelaProduto", Guard::Lookup, "TabelaProduto"},
    {"TabelaProduto_Item", Guard::Lookup, "TabelaProduto"},
    {"Departamento", Guard::Lookup, "Departamento"},
    {"DepartamentoRefIntegracao", Guard::Lookup, "Departamento"},
    {"Desmembramento", Guard::Form, "Desmembramento"},
    {"Desmembramento_Item", Guard::Form, "Desmembramento"},
    {"DesmembramentoItemExecutar", Guard::Form, "Desmembramento"},
    {"Receita", Guard::Form, "Receita"},
    {"Receita_Item", Guard::Form, "Receita"},
    {"ReceitaItemExecutar", Guard::Form, "Receita"},

    // Companies, sellers, carriers and the look-ups of their screens.
    {"empresa", Guard::Form, "Empresa"},
    {"empresa_endereco", Guard::Form, "Empresa"},
    {"EmpresaRefIntegracao", Guard::Form, "Empresa"},
    {"empresaConsultaCnpj", Guard::Form, "Empresa"},
    {"CadastroUnico", Guard::Lookup, "Empresa"},
    {"EmpresaResumo", Guard::ServerOwn, "Empresa"},
    {"EmpresaItensVendidos", Guard::ServerOwn, "Empresa"},
    {"tipocliente", Guard::Lookup, "TipoCliente"},
    {"Rota", Guard::Lookup, "Rota"},
    {"vendedor", Guard::Form, "Vendedor"},
    {"transportadora", Guard::Form, "Transportadora"},
    {"transportadora_Veiculo", Guard::Form, "Transportadora"},
    {"FreteTipo", Guard::Lookup, "FreteTipo"},
    {"FreteBairro", Guard::Lookup, "FreteTipo"},
    {"FreteValor", Guard::Lookup, "FreteTipo"},

    // Invoices, their rules and registers, transport manifests.
    {"notafiscal", Guard::Form, "NotaFiscal"},
    {"notafiscal_refprodcli", Guard::Form, "NotaFiscal"},
    {"repositorioxml", Guard::Form, "NotaFiscal"},
    {"CartaCorrecao", Guard::Form, "NotaFiscal"},
    {"CartaCorrecao_Item", Guard::Form, "NotaFiscal"},
    {"NFeRegistroSaida", Guard::Form, "NotaFiscal"},
    {"LogNFe", Guard::Form, "NotaFiscal"},
    {"ManifestacaoDestinatario", Guard::Form, "ManifestacaoDestinatario"},
    {"cfop", Guard::Lookup, "Cfop"},
    {"Operacao", Guard::Lookup, "Cfop"},
    {"cfop_seriemodelo", Guard::Lookup, "Cfop_SerieModelo"},
    {"tributacao", Guard::Lookup, "Tributacao"},
    {"tributacao_Item", Guard::Lookup, "Tributacao"},
    {"CstVerificacao", Guard::Lookup, "Tributacao"},
    {"TributacaoIBS", Guard::Lookup, "TributacaoIBS"},
    {"TributacaoIBS_Estado", Guard::Lookup, "TributacaoIBS"},
    {"TributacaoIBS_Municipio", Guard::Lookup, "TributacaoIBS"},
    {"Intermediador", Guard::Lookup, "Intermediador"},
    {"ObsNF", Guard::Lookup, "ObsNF"},
    {"Ncm", Guard::Lookup, "Ncm"},
    {"Cest", Guard::Lookup, "Cest"},
    {"NaturezaReceita", Guard::Lookup, "NaturezaReceita"},
    {"Municipio", Guard::Lookup, "Municipio"},
    {"MDFe", Guard::Form, "MDFe"},
    {"MDFeItem", Guard::Form, "MDFe"},
    {"MDFePercurso", Guard::Form, "MDFe"},
    {"MDFeCondutores", Guard::Form, "MDFe"},
    {"MDFeVeiculo", Guard::Form, "MDFe"},
    {"MDFeMotorista", Guard::Form, "MDFe"},
    {"RepositorioXmlMDFe", Guard::Form, "MDFe"},
    {"LogMDFe", Guard::ServerOwn, "MDFe"},

    // The company's own data, settings and integrations (their tokens and values are secrets).
    {"minhaempresa", Guard::Form, "MinhaEmpresa"},
    {"TelefoneSuporte", Guard::Lookup, "MinhaEmpresa"},
    {"config", Guard::Form, "Configuracao"},
    {"DadosGatewayPagamento", Guard::Form, "Configuracao"},
    {"Integracao", Guard::Form, "Configuracao"},
    {"IntegracaoDados", Guard::Form, "Configuracao"},
    {"IntegracaoOpcao", Guard::Lookup, "Configuracao"},
    {"SincronizacaoIntegracao", Guard::Lookup, "Configuracao"},
    {"IntegracaoLogin", Guard::Lookup, "Configuracao"},
    {"IntegracaoStatus", Guard::Lookup, "Configuracao"},
    {"IntegracaoInterrupcao", Guard::Lookup, "Configuracao"},
    {"IntegracaoMsgRecebida", Guard::Lookup, "Configuracao"},
    {"IntegracaoLog", Guard::ServerOwn, "Configuracao"},

    // Users and their rights, the report catalogue, the system's own rows.
    {"usuario", Guard::Form, "Usuario"},
    {"permissao_usuario", Guard::Administrators, nullptr},
    {"PermissaoFormulario", Guard::Administrators, nullptr},
    {"Usuario_Relatorios", Guard::Administrators, nullptr},
    {"DuplicacaoBase", Guard::Administrators, nullptr},
    {"Gtar_Users", Guard::Administrators, nullptr},
    {"Filas", Guard::Administrators, nullptr},
    {"Gtar_Users_Filas", Guard::Administrators, nullptr},
    {"Tasks", Guard::Administrators, nullptr},
    {"Comments", Guard::Administrators, nullptr},
    {"Attachments", Guard::Administrators, nullptr},
    {"Task_Types", Guard::Administrators, nullptr},
    {"Leads", Guard::Administrators, nullptr},
    {"Relatorio", Guard::AdminWrites, nullptr},
    {"MaterialSuporte", Guard::AdminWrites, nullptr},
    {"Mensagem", Guard::AnyUser, nullptr},
    {"Atendimento", Guard::AnyUser, nullptr},
    {"AtendimentoMensagem", Guard::AnyUser, nullptr},
    {"IA_Conversas", Guard::AnyUser, nullptr},
    {"IA_Mensagens", Guard::AnyUser, nullptr},
    // The shop's messaging connection is no user's own: its settings' right changes it.
    {"atendimentoconections", Guard::Lookup, "Configuracao"},
    {"Log", Guard::ServerOwn, nullptr},
    {"LogItem", Guard::ServerOwn, nullptr},
    {"LogSistemaJson", Guard::ServerOwn, nullptr},
    {"Token", Guard::ServerOwn, nullptr},
    {"Processo", Guard::ServerOwn, nullptr},
    {"controletabelas", Guard::ServerOwn, nullptr},
};

// The tables of a user's own rows (messages, tasks, conversations), which any user reads and
// writes, each its own only: a row is the user's when one of `users` names the user, or when the
// row of `parent` it hangs from (by `link`) is.
// `author`: the member naming who made the row, which the server sets from the caller (a new row)
// or keeps as stored.
struct OwnRows {
    const char* table;
    std::vector<const char*> users;
    const char* parent;
    const char* link;
    const char* author = nullptr;
};

const OwnRows kOwnRows[] = {
    {"Mensagem", {"UsuarioCriador_ref", "Usuario_ref"}, nullptr, nullptr, "UsuarioCriador_ref"},   // who made it and whom it is for
    {"IA_Conversas", {"Usuario_Ref"}, nullptr, nullptr},
    {"IA_Mensagens", {}, "IA_Conversas", "IA_Conversas_Ref"},
    {"Atendimento", {"usuarioRef"}, nullptr, nullptr},
    {"AtendimentoMensagem", {}, "Atendimento", "atendimentoRef"},
};

const OwnRows* ownRowsOf(const TableInfo& table)
{
    for (const OwnRows& o : kOwnRows)
        if (equalsIgnoreCase(o.table, table.name)) return &o;
    return nullptr;
}

const OwnRows& ownRowsNamed(const char* name)
{
    for (const OwnRows& o : kOwnRows)
        if (equalsIgnoreCase(o.table, name)) return o;
    throw std::logic_error(std::string("tabela sem dono declarado: ") + name);
}

bool ownRow(RecordStore& store, const Principal& p, const OwnRows& own, const Json& row)
{
    const TableInfo& t = dictionaryTable(own.table);
    for (const char* field : own.users)
        if (integer(row, dictionaryMember(t, field)) == p.user) return true;
    if (!own.parent) return false;
    const std::int64_t parent = integer(row, dictionaryMember(t, own.link));
    if (parent <= 0) return false;
    const std::optional<Json> stored = store.get(p.company, dictionaryTable(own.parent), parent);
    return stored && ownRow(store, p, ownRowsNamed(own.parent), *stored);
}

// The caller's rows of an own-rows table, as a condition of a read.
SqlFragment ownCondition(RecordStore& store, const Principal& p, const OwnRows& own)
{
    const TableInfo& t = dictionaryTable(own.table);
    if (!own.parent) {
        SqlFragment f{"(", {}};
        for (std::size_t i = 0; i < own.users.size(); ++i) {
            f.sql += (i ? " OR " : "") + memberSql(dictionaryMember(t, own.users[i])) + " = ?";
            f.values.emplace_back(std::int64_t{p.user});
        }
        f.sql += ")";
        return f;
    }
    // The rows hanging from the caller's own parent rows (deleted ones included: their rows stay its own).
    ReadQuery q;
    q.conditions.push_back(ownCondition(store, p, ownRowsNamed(own.parent)));
    const TableInfo& parent = dictionaryTable(own.parent);
    SqlFragment f{memberSql(dictionaryMember(t, own.link)) + " IN (", {}};
    std::size_t n = 0;
    for (const std::string& row : store.read(p.company, parent, q)) {
        f.sql += n++ ? ", ?" : "?";
        f.values.emplace_back(integer(qv::jsonValue(row), dictionaryMember(parent, "Referencia")));
    }
    if (n == 0) return SqlFragment{"0", {}};
    f.sql += ")";
    return f;
}

bool isOpen(const Json& session)
{
    const Json* open = memberNoCase(session, "aberto");
    if (open && open->is_boolean()) return open->get<bool>();
    return qv::toUpperAscii(qv::trim(textNoCase(session, "aberto"))) == "S";
}

// The session as the write would leave it: the stored row with the body's members over it.
Json after(const std::optional<Json>& stored, const Json& body)
{
    Json out = stored ? *stored : Json::object();
    if (body.is_object())
        for (auto it = body.begin(); it != body.end(); ++it)
            for (const char* name : {"aberto", "usuario_Ref"})
                if (equalsIgnoreCase(it.key(), name)) out[name] = it.value();
    return out;
}

// The body of a generic write and the key of the row it names (a delete's first segment); false
// when the body is no JSON, which the write itself refuses.
bool writeTarget(RequestContext& ctx, Json& body, std::int64_t& ref)
{
    ref = 0;
    if (ctx.method == "DELETE") {
        if (!ctx.segments.empty()) {
            const std::string& k = ctx.segments[0];
            std::from_chars(k.data(), k.data() + k.size(), ref);   // not a key: 0, which the delete refuses
        }
        return true;
    }
    if (!ctx.jsonBody(body)) return false;
    ref = bodyKey(body).value_or(0);
    return true;
}

// Why a write of an own-rows table is refused: the stored row, and the row as the write leaves it,
// must both be the caller's.
std::optional<Reply> refusedOwnRowWrite(RequestContext& ctx, const TableInfo& table, const OwnRows& own)
{
    Json body = Json::object();
    std::int64_t ref = 0;
    if (!writeTarget(ctx, body, ref)) return std::nullopt;   // the write refuses it
    RecordStore& store = ctx.server.records();
    const std::optional<Json> stored = ref > 0 ? store.get(ctx.principal.company, table, ref) : std::nullopt;
    auto refusal = [&] {
        return Reply::error(403, "O registro " + std::to_string(ref) + " de " + table.name +
                                     " é de outro usuário: cada usuário lê e altera somente as suas mensagens e conversas");
    };
    if (stored && !ownRow(store, ctx.principal, own, *stored)) return refusal();
    if (ctx.method == "DELETE") return std::nullopt;
    if (const FieldInfo* author = own.author ? table.field(own.author) : nullptr; author && body.is_object()) {
        // Who made the row is the caller (a new row) or stays who it was, whatever the body says.
        for (auto it = body.begin(); it != body.end();) {
            if (table.field(it.key()) == author) it = body.erase(it);
            else ++it;
        }
        body[author->member] = stored ? integer(*stored, author->member) : std::int64_t{ctx.principal.user};
        ctx.body = body.dump();
    }
    Json after = stored ? *stored : Json::object();
    if (body.is_object())
        for (auto it = body.begin(); it != body.end(); ++it)
            if (const FieldInfo* f = table.field(it.key())) after[f->member] = it.value();
    if (!ownRow(store, ctx.principal, own, after))
        return Reply::error(403, "A gravação deixaria o registro de " + table.name +
                                     " com outro usuário: cada usuário grava somente as suas mensagens e conversas");
    return std::nullopt;
}

Reply othersSession(std::int64_t ref)
{
    return Reply::error(403, "O caixa " + std::to_string(ref) +
                                 " está aberto por outro usuário: só ele o altera; feche-o pela tela de fechamento de caixa");
}

} // namespace

const std::vector<RightsForm>& rightsForms()
{
    static const std::vector<RightsForm> forms = {
        {"Registro", "Registros"},
        {"Produto", "Produtos"},
        {"Empresa", "Empresas"},
        {"Banco", "Bancos"},
        {"Vendedor", "Vendedores"},
        {"MinhaEmpresa", "Minha Empresa"},
        {"Usuario", "Usuários"},
        {"Configuracao", "Configurações"},
        {"Transportadora", "Transportadoras"},
        {"NotaFiscal", "Nota Fiscal"},
        {"Orcamento", "Orçamentos"},
        {"OrdemCompra", "Ordem de Compra"},
        {"MDFe", "MDF-e"},
        {"OrdemEntrega", "Ordem de Entrega"},
        {"Cheque", "Cheques"},
        {"PlanoContas", "Plano de Contas"},
        {"PlanoContasContabil", "Plano de Contas Contábil"},
        {"CentroCusto", "Centros de Custo"},
        {"TipoDocumento", "Formas de Pagamento"},
        {"GrupoFechamento", "Grupos de Fechamento"},
        {"Carrinho", "Carrinho"},
        {"Comanda", "Comandas"},
        {"ListaCompra", "Lista de Compras"},
        {"KitProduto", "Kits de Produto"},
        {"TabelaProduto", "Tabelas de Preço"},
        {"Departamento", "Departamentos"},
        {"Desmembramento", "Desmembramentos"},
        {"Receita", "Receitas"},
        {"TipoCliente", "Tipos de Cliente"},
        {"Rota", "Rotas"},
        {"FreteTipo", "Tipos de Frete"},
        {"Cfop", "CFOP"},
        {"Cfop_SerieModelo", "Séries e Modelos"},
        {"Tributacao", "Tributação"},
        {"TributacaoIBS", "Tributação IBS/CBS"},
        {"Intermediador", "Intermediadores"},
        {"ObsNF", "Observações da Nota Fiscal"},
        {"ManifestacaoDestinatario", "Manifestação do Destinatário"},
        {"Ncm", "NCM"},
        {"Cest", "CEST"},
        {"NaturezaReceita", "Natureza da Receita"},
        {"Municipio", "Municípios"},
    };
    return forms;
}

void declareTableCallers(Server& server)
{
    for (const Declaration& d : kTables) {
        switch (d.guard) {
        case Guard::Form: server.setTableCallers(d.table, Callers::form(d.form)); break;
        case Guard::Lookup: server.setTableCallers(d.table, Callers::form(d.form), Callers::anyUser()); break;
        case Guard::Administrators: server.setTableCallers(d.table, Callers::administrators()); break;
        case Guard::AdminWrites: server.setTableCallers(d.table, Callers::administrators(), Callers::anyUser()); break;
        case Guard::AnyUser: server.setTableCallers(d.table, Callers::anyUser()); break;
        case Guard::ServerOwn:
            server.setTableCallers(d.table, Callers::serverOnly(),
                                   d.form ? Callers::form(d.form, Right::Consult) : Callers::serverOnly());
            break;
        }
    }
}

std::vector<SqlFragment> ownRowsOnly(RequestContext& ctx, const TableInfo& table)
{
    const OwnRows* own = ownRowsOf(table);
    if (!own) return {};
    return {ownCondition(ctx.server.records(), ctx.principal, *own)};
}

std::optional<Reply> refusedTableWrite(RequestContext& ctx, const TableInfo& table)
{
    if (const OwnRows* own = ownRowsOf(table)) return refusedOwnRowWrite(ctx, table, *own);
    const bool sessions = equalsIgnoreCase(table.name, "FechamentoCaixa");
    if (!sessions && !equalsIgnoreCase(table.name, "FechamentoCaixa_Itens")) return std::nullopt;
    Json body = Json::object();
    std::int64_t ref = 0;
    if (!writeTarget(ctx, body, ref)) return std::nullopt;   // the write refuses it
    RecordStore& store = ctx.server.records();
    const std::int32_t company = ctx.principal.company;
    const std::optional<Json> stored = ref > 0 ? store.get(company, table, ref) : std::nullopt;
    auto othersOpen = [&](const Json& session) { return isOpen(session) && integer(session, "usuario_Ref") != ctx.principal.user; };
    if (sessions) {
        // Neither a session another user holds open nor one the write would leave open for another.
        if ((stored && othersOpen(*stored)) || (ctx.method != "DELETE" && othersOpen(after(stored, body))))
            return othersSession(ref);
        return std::nullopt;
    }
    // The takings of a session: neither the stored line's session nor the one it is moved to may be
    // another user's open session.
    const TableInfo& sessionTable = dictionaryTable("FechamentoCaixa");
    const Json* lines[] = {stored ? &*stored : nullptr, ctx.method == "DELETE" ? nullptr : &body};
    for (const Json* line : lines) {
        if (!line) continue;
        const std::int64_t session = integer(*line, "fechamentoCaixa_Ref");
        if (session <= 0) continue;
        if (auto s = store.get(company, sessionTable, session); s && othersOpen(*s)) return othersSession(session);
    }
    return std::nullopt;
}

} // namespace qv::server

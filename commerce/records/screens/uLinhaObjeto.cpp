#include "uLinhaObjeto.h"

#include <algorithm>

#include "uConfigG.h"

using qv::registro::CampoRegistro;
using qv::registro::TipoCampo;

void TMapaLinhaObjeto::Preparar(qv::MemTable& t, const TClassBase& obj)
{
    const void* d = &obj.Descritor();
    if (tabela_ == &t && campos_ == t.fieldCount() && descritor_ == d) return;
    mapa_.clear();
    for (const CampoRegistro* c : obj.Descritor().Campos()) {
        if (c->tipo == TipoCampo::Objeto || c->tipo == TipoCampo::Lista) continue;
        if (!somente_.empty() && std::find(somente_.begin(), somente_.end(), c->propriedade) == somente_.end()) continue;
        const int i = t.fieldIndex(c->propriedade);
        if (i >= 0) mapa_.emplace_back(i, c);
    }
    tabela_ = &t;
    campos_ = t.fieldCount();
    descritor_ = d;
}

void TMapaLinhaObjeto::Ler(qv::MemTable& t, TClassBase& obj)
{
    Preparar(t, obj);
    if (const TConfigG* cfg = GetConfig()) {
        obj.BaseDadosCliente = cfg->RefCliente;
        obj.ReferenciaLogin = cfg->ReferenciaLogin;
    }
    for (const auto& [i, c] : mapa_) {
        const qv::Value v = t.value(i);
        switch (c->tipo) {
        case TipoCampo::Integer: c->Ref<std::int32_t>(obj) = v.isNull() ? 0 : static_cast<std::int32_t>(v.asInteger()); break;
        case TipoCampo::Int64: c->Ref<std::int64_t>(obj) = v.isNull() ? 0 : v.asInteger(); break;
        case TipoCampo::Texto: c->Ref<std::string>(obj) = v.isNull() ? std::string() : v.asString(); break;
        case TipoCampo::Boolean: c->Ref<bool>(obj) = !v.isNull() && v.asBoolean(); break;
        case TipoCampo::Currency: c->Ref<Currency>(obj) = v.isNull() ? Currency() : v.asCurrency(); break;
        case TipoCampo::Double: c->Ref<double>(obj) = v.isNull() ? 0.0 : v.asDouble(); break;
        case TipoCampo::DataHora: c->Ref<TDateTime>(obj) = v.isNull() ? TDateTime(0) : v.asDateTime(); break;
        default: break;
        }
    }
}

void TMapaLinhaObjeto::Escrever(qv::MemTable& t, const TClassBase& obj)
{
    Preparar(t, obj);
    for (const auto& [i, c] : mapa_) {
        switch (c->tipo) {
        case TipoCampo::Integer: t.setValue(i, qv::Value::integer(c->Ref<std::int32_t>(obj))); break;
        case TipoCampo::Int64: t.setValue(i, qv::Value::integer(c->Ref<std::int64_t>(obj))); break;
        case TipoCampo::Texto: t.setValue(i, qv::Value::text(c->Ref<std::string>(obj))); break;
        case TipoCampo::Boolean: t.setValue(i, qv::Value::boolean(c->Ref<bool>(obj))); break;
        case TipoCampo::Currency: t.setValue(i, qv::Value::money(c->Ref<Currency>(obj))); break;
        case TipoCampo::Double: t.setValue(i, qv::Value::number(c->Ref<double>(obj))); break;
        case TipoCampo::DataHora: t.setValue(i, qv::Value::dateTime(c->Ref<TDateTime>(obj))); break;
        default: break;
        }
    }
}

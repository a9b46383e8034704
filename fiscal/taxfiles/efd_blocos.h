// Block writers of the EFD-Contribuições file: each owns its record tree (opening record,
// closing record and everything below), adds records with the New operations (a child always
// goes under the last record of its parent code), writes its lines and counts them per code.
#pragma once

#include "efd_linhas_gerado.h"
#include "efd_registros_gerado.h"
#include "efd_txt.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// (record code, lines written) in the order of the block's 9900 entries.
using ContadoresBloco = std::vector<std::pair<const char*, int>>;

// Besides writing its own lines, this block supplies settings to others: block F reads the
// incidence code from Registro0110, and block M reads the layout version and the legal nature from
// Registro0000. Fill those records before the other blocks are written, and do not release them
// earlier.
class TBloco_0 : public TFscSPED {
public:
    // A virtual call inside a constructor runs this class's own CriaRegistros, never an override
    // from a class derived from it. The members below already have their initial values by then,
    // because the constructor body runs last.
    TBloco_0() { CriaRegistros(); }
    // Owned here. The New operations hand out plain pointers into these trees, so callers must not
    // delete them or keep them after the owning record has been replaced or released.
    std::unique_ptr<TRegistro0000> Registro0000;
    std::unique_ptr<TRegistro0001> Registro0001;
    std::unique_ptr<TRegistro0990> Registro0990;
    int Registro0035Count = 0, Registro0100Count = 0, Registro0110Count = 0, Registro0111Count = 0,
        Registro0120Count = 0, Registro0140Count = 0, Registro0145Count = 0, Registro0150Count = 0,
        Registro0190Count = 0, Registro0200Count = 0, Registro0205Count = 0, Registro0206Count = 0,
        Registro0208Count = 0, Registro0400Count = 0, Registro0450Count = 0, Registro0500Count = 0,
        Registro0600Count = 0, Registro0900Count = 0;

    // Creates nothing, despite its name: it returns the record this block already holds, so a
    // second call gives the same pointer. The result is null while Registro0000 holds no record.
    TRegistro0000* Registro0000New() { return Registro0000.get(); }
    TRegistro0001* Registro0001New() { return Registro0001.get(); }
    // Reaches through Registro0001 without a null test, so that record must exist. Each call adds
    // one more 0035; keep the pointer to fill in its fields.
    TRegistro0035* Registro0035New() { return Registro0001->Registro0035.New(); }
    TRegistro0100* Registro0100New() { return Registro0001->Registro0100.New(); }
    // 0110 is a member of 0001, not a list, so repeated calls return the same record and later
    // values replace earlier ones. Block F takes its COD_INC_TRIB from here.
    TRegistro0110* Registro0110New() { return &Registro0001->Registro0110; }
    TRegistro0111* Registro0111New() { return &Registro0001->Registro0110.Registro0111; }
    TRegistro0120* Registro0120New() { return Registro0001->Registro0120.New(); }
    TRegistro0140* Registro0140New() { return Registro0001->Registro0140.New(); }
    // One 0145 exists inside each 0140. A second call before the next Registro0140New returns the
    // record already filled, and without any 0140 there is no parent to take it from.
    TRegistro0145* Registro0145New() { return &Registro0001->Registro0140.Last()->Registro0145; }
    TRegistro0150* Registro0150New();
    TRegistro0190* Registro0190New();
    TRegistro0200* Registro0200New();
    TRegistro0205* Registro0205New();
    // Follows the last 0140 and then its last 0200. With two 0200 records added, the call returns
    // the 0206 of the second one, and the first can no longer be reached this way.
    TRegistro0206* Registro0206New() { return &Registro0001->Registro0140.Last()->Registro0200.Last()->Registro0206; }
    TRegistro0208* Registro0208New() { return &Registro0001->Registro0140.Last()->Registro0200.Last()->Registro0208; }
    TRegistro0400* Registro0400New();
    TRegistro0450* Registro0450New();
    TRegistro0500* Registro0500New() { return Registro0001->Registro0500.New(); }
    TRegistro0600* Registro0600New() { return Registro0001->Registro0600.New(); }
    TRegistro0900* Registro0900New();

    void WriteRegistro0000();
    void WriteRegistro0001();
    void WriteRegistro0990();
    ContadoresBloco Contadores() const;

    void CriaRegistros() override;
    void LiberaRegistros() override;

private:
    TRegistro0140* ultimo0140(const char* filho);
};

// Records nest as A010, A100 and then the lists below A100, and the operations know just the
// current end of each level. Fill it depth first: complete one A100 with its children before
// adding the next, and one A010 before the next.
class TBloco_A : public TFscSPED {
public:
    TBloco_A() { CriaRegistros(); }
    std::unique_ptr<TRegistroA001> RegistroA001;
    std::unique_ptr<TRegistroA990> RegistroA990;
    int RegistroA010Count = 0, RegistroA100Count = 0, RegistroA110Count = 0, RegistroA111Count = 0,
        RegistroA120Count = 0, RegistroA170Count = 0;
    // Not owned, and null at first. Being a plain pointer, it does not keep block 0 alive, so
    // block 0 has to outlive each use through it.
    TBloco_0* Bloco_0 = nullptr;

    TRegistroA001* RegistroA001New() { return RegistroA001.get(); }
    TRegistroA010* RegistroA010New() { return RegistroA001->RegistroA010.New(); }
    TRegistroA100* RegistroA100New() { return RegistroA001->RegistroA010.Last()->RegistroA100.New(); }
    TRegistroA110* RegistroA110New() { return ultimoA100()->RegistroA110.New(); }
    TRegistroA111* RegistroA111New() { return ultimoA100()->RegistroA111.New(); }
    TRegistroA120* RegistroA120New() { return ultimoA100()->RegistroA120.New(); }
    // Returns the list itself by reference, for callers that look through the A170 records already
    // added or change them. It belongs to the current A100: after another RegistroA100New a new
    // call returns a different list, so do not hold the reference across that step.
    TRegistroA170List& RegistroA170Lista() { return ultimoA100()->RegistroA170; }
    TRegistroA170* RegistroA170New() { return RegistroA170Lista().New(); }

    // May be called several times for one file: each call writes what was added since.
    void WriteRegistroA001();
    // Comes after the last WriteRegistroA001 of the file, since the closing line ends the block.
    void WriteRegistroA990();
    ContadoresBloco Contadores() const;

    void CriaRegistros() override;
    void LiberaRegistros() override;

private:
    TRegistroA100* ultimoA100() { return RegistroA001->RegistroA010.Last()->RegistroA100.Last(); }
    void escreverA100(TRegistroA010& a010);
};

// Handlers called before each C481, C485, C491, C495 line with the five "write empty when
// zero" flags (base, rate, quantity base, rate per quantity, value).
using TWriteRegistroC481Event = std::function<void(const TRegistroC481&, bool&, bool&, bool&, bool&, bool&)>;
using TWriteRegistroC485Event = std::function<void(const TRegistroC485&, bool&, bool&, bool&, bool&, bool&)>;
using TWriteRegistroC491Event = std::function<void(const TRegistroC491&, bool&, bool&, bool&, bool&, bool&)>;
using TWriteRegistroC495Event = std::function<void(const TRegistroC495&, bool&, bool&, bool&, bool&, bool&)>;

// All families here hang from the current C010 through c010(), so they can be filled in any order
// among themselves, say C400 before C100. Within one family the parent has to come first.
// WriteRegistroC001 frees the families it has written, so calling it in between keeps the tree
// small.
class TBloco_C : public TFscSPED {
public:
    TBloco_C() { CriaRegistros(); }
    std::unique_ptr<TRegistroC001> RegistroC001;
    std::unique_ptr<TRegistroC990> RegistroC990;
    int RegistroC010Count = 0, RegistroC100Count = 0, RegistroC110Count = 0, RegistroC111Count = 0,
        RegistroC120Count = 0, RegistroC170Count = 0, RegistroC175Count = 0, RegistroC180Count = 0,
        RegistroC181Count = 0, RegistroC185Count = 0, RegistroC188Count = 0, RegistroC190Count = 0,
        RegistroC191Count = 0, RegistroC195Count = 0, RegistroC198Count = 0, RegistroC199Count = 0,
        RegistroC380Count = 0, RegistroC381Count = 0, RegistroC385Count = 0, RegistroC395Count = 0,
        RegistroC396Count = 0, RegistroC400Count = 0, RegistroC405Count = 0, RegistroC481Count = 0,
        RegistroC485Count = 0, RegistroC489Count = 0, RegistroC490Count = 0, RegistroC491Count = 0,
        RegistroC495Count = 0, RegistroC499Count = 0, RegistroC500Count = 0, RegistroC501Count = 0,
        RegistroC505Count = 0, RegistroC509Count = 0, RegistroC600Count = 0, RegistroC601Count = 0,
        RegistroC605Count = 0, RegistroC609Count = 0, RegistroC800Count = 0, RegistroC810Count = 0,
        RegistroC820Count = 0, RegistroC830Count = 0, RegistroC860Count = 0, RegistroC870Count = 0,
        RegistroC880Count = 0, RegistroC890Count = 0;
    TBloco_0* Bloco_0 = nullptr;
    // Empty until assigned, and calling an empty std::function throws, so test it before the call.
    // A handler gets the record as const and answers through the flags, which are references:
    // setting one to true there changes the caller's variable.
    TWriteRegistroC481Event OnBeforeWriteRegistroC481;
    TWriteRegistroC485Event OnBeforeWriteRegistroC485;
    TWriteRegistroC491Event OnBeforeWriteRegistroC491;
    TWriteRegistroC495Event OnBeforeWriteRegistroC495;

    TRegistroC001* RegistroC001New() { return RegistroC001.get(); }
    TRegistroC010* RegistroC010New() { return RegistroC001->RegistroC010.New(); }
    // Fill the returned record before the next WriteRegistroC001. That call frees the families
    // under C010, and the pointer dies with them.
    TRegistroC100* RegistroC100New() { return c010()->RegistroC100.New(); }
    TRegistroC110* RegistroC110New() { return c010()->RegistroC100.Last()->RegistroC110.New(); }
    TRegistroC111* RegistroC111New() { return c010()->RegistroC100.Last()->RegistroC111.New(); }
    TRegistroC120* RegistroC120New() { return c010()->RegistroC100.Last()->RegistroC120.New(); }
    // The C170 list of the current C100, also used by RegistroC170New, so a record added either
    // way ends up in the same place. The reference must not be kept over a new C100 or a write.
    TRegistroC170List& RegistroC170Lista() { return c010()->RegistroC100.Last()->RegistroC170; }
    TRegistroC170* RegistroC170New() { return RegistroC170Lista().New(); }
    TRegistroC175List& RegistroC175Lista() { return c010()->RegistroC100.Last()->RegistroC175; }
    TRegistroC175* RegistroC175New() { return RegistroC175Lista().New(); }
    TRegistroC180* RegistroC180New() { return c010()->RegistroC180.New(); }
    TRegistroC181List& RegistroC181Lista() { return c010()->RegistroC180.Last()->RegistroC181; }
    TRegistroC181* RegistroC181New() { return RegistroC181Lista().New(); }
    TRegistroC185List& RegistroC185Lista() { return c010()->RegistroC180.Last()->RegistroC185; }
    TRegistroC185* RegistroC185New() { return RegistroC185Lista().New(); }
    TRegistroC188* RegistroC188New() { return c010()->RegistroC180.Last()->RegistroC188.New(); }
    TRegistroC190* RegistroC190New() { return c010()->RegistroC190.New(); }
    TRegistroC191List& RegistroC191Lista() { return c010()->RegistroC190.Last()->RegistroC191; }
    TRegistroC191* RegistroC191New() { return RegistroC191Lista().New(); }
    TRegistroC195List& RegistroC195Lista() { return c010()->RegistroC190.Last()->RegistroC195; }
    TRegistroC195* RegistroC195New() { return RegistroC195Lista().New(); }
    TRegistroC198* RegistroC198New() { return c010()->RegistroC190.Last()->RegistroC198.New(); }
    TRegistroC199* RegistroC199New() { return c010()->RegistroC190.Last()->RegistroC199.New(); }
    TRegistroC380* RegistroC380New() { return c010()->RegistroC380.New(); }
    TRegistroC381List& RegistroC381Lista() { return c010()->RegistroC380.Last()->RegistroC381; }
    TRegistroC381* RegistroC381New() { return RegistroC381Lista().New(); }
    TRegistroC385List& RegistroC385Lista() { return c010()->RegistroC380.Last()->RegistroC385; }
    TRegistroC385* RegistroC385New() { return RegistroC385Lista().New(); }
    TRegistroC395* RegistroC395New() { return c010()->RegistroC395.New(); }
    TRegistroC396* RegistroC396New() { return c010()->RegistroC395.Last()->RegistroC396.New(); }
    TRegistroC400* RegistroC400New() { return c010()->RegistroC400.New(); }
    TRegistroC405* RegistroC405New() { return c010()->RegistroC400.Last()->RegistroC405.New(); }
    // Three parents deep: the last C010, its last C400 and the last C405 of that. With one C400
    // holding two C405 records, the new C481 goes under the second; a new C400 needs its own C405
    // before this call.
    TRegistroC481* RegistroC481New() { return c010()->RegistroC400.Last()->RegistroC405.Last()->RegistroC481.New(); }
    TRegistroC485* RegistroC485New() { return c010()->RegistroC400.Last()->RegistroC405.Last()->RegistroC485.New(); }
    // C489 belongs to the C400 itself and not to a C405, so it may be added before, between or
    // after the C405 records.
    TRegistroC489* RegistroC489New() { return c010()->RegistroC400.Last()->RegistroC489.New(); }
    TRegistroC490* RegistroC490New() { return c010()->RegistroC490.New(); }
    TRegistroC491* RegistroC491New() { return c010()->RegistroC490.Last()->RegistroC491.New(); }
    TRegistroC495* RegistroC495New() { return c010()->RegistroC490.Last()->RegistroC495.New(); }
    TRegistroC499* RegistroC499New() { return c010()->RegistroC490.Last()->RegistroC499.New(); }
    TRegistroC500* RegistroC500New() { return c010()->RegistroC500.New(); }
    TRegistroC501List& RegistroC501Lista() { return c010()->RegistroC500.Last()->RegistroC501; }
    TRegistroC501* RegistroC501New() { return RegistroC501Lista().New(); }
    TRegistroC505List& RegistroC505Lista() { return c010()->RegistroC500.Last()->RegistroC505; }
    TRegistroC505* RegistroC505New() { return RegistroC505Lista().New(); }
    TRegistroC509* RegistroC509New() { return c010()->RegistroC500.Last()->RegistroC509.New(); }
    TRegistroC600* RegistroC600New() { return c010()->RegistroC600.New(); }
    TRegistroC601List& RegistroC601Lista() { return c010()->RegistroC600.Last()->RegistroC601; }
    TRegistroC601* RegistroC601New() { return RegistroC601Lista().New(); }
    TRegistroC605List& RegistroC605Lista() { return c010()->RegistroC600.Last()->RegistroC605; }
    TRegistroC605* RegistroC605New() { return RegistroC605Lista().New(); }
    TRegistroC609* RegistroC609New() { return c010()->RegistroC600.Last()->RegistroC609.New(); }
    TRegistroC800* RegistroC800New() { return c010()->RegistroC800.New(); }
    TRegistroC810List& RegistroC810Lista() { return c010()->RegistroC800.Last()->RegistroC810; }
    TRegistroC810* RegistroC810New() { return RegistroC810Lista().New(); }
    TRegistroC820List& RegistroC820Lista() { return c010()->RegistroC800.Last()->RegistroC820; }
    TRegistroC820* RegistroC820New() { return RegistroC820Lista().New(); }
    TRegistroC830* RegistroC830New() { return c010()->RegistroC800.Last()->RegistroC830.New(); }
    TRegistroC860* RegistroC860New() { return c010()->RegistroC860.New(); }
    TRegistroC870* RegistroC870New() { return c010()->RegistroC860.Last()->RegistroC870.New(); }
    TRegistroC880List& RegistroC880Lista() { return c010()->RegistroC860.Last()->RegistroC880; }
    TRegistroC880* RegistroC880New() { return RegistroC880Lista().New(); }
    TRegistroC890* RegistroC890New() { return c010()->RegistroC860.Last()->RegistroC890.New(); }

    // May be called several times for one file: each call writes what was added since, and
    // the families under C010 are freed once written.
    void WriteRegistroC001();
    void WriteRegistroC990();
    ContadoresBloco Contadores() const;

    void CriaRegistros() override;
    void LiberaRegistros() override;

private:
    // Decides the parent for each family above, so without a first RegistroC010New none of those
    // operations has a place to attach its record.
    TRegistroC010* c010() { return RegistroC001->RegistroC010.Last(); }
    void escreverFamilias(TRegistroC010& c010);
    void escreverC100(TRegistroC010& c010);
    void escreverC400(TRegistroC010& c010);
    void escreverC490(TRegistroC010& c010);
    void escreverC500(TRegistroC010& c010);
    void escreverC860(TRegistroC010& c010);
};

// Filled like block C, with D010 as the current parent. D100, D200, D500 and D600 have three child
// lists each, and the first two of them can also be had whole through a Lista operation; D300 and
// D350 have a single child list.
class TBloco_D : public TFscSPED {
public:
    TBloco_D() { CriaRegistros(); }
    std::unique_ptr<TRegistroD001> RegistroD001;
    std::unique_ptr<TRegistroD990> RegistroD990;
    int RegistroD010Count = 0, RegistroD100Count = 0, RegistroD101Count = 0, RegistroD105Count = 0,
        RegistroD111Count = 0, RegistroD200Count = 0, RegistroD201Count = 0, RegistroD205Count = 0,
        RegistroD209Count = 0, RegistroD300Count = 0, RegistroD309Count = 0, RegistroD350Count = 0,
        RegistroD359Count = 0, RegistroD500Count = 0, RegistroD501Count = 0, RegistroD505Count = 0,
        RegistroD509Count = 0, RegistroD600Count = 0, RegistroD601Count = 0, RegistroD605Count = 0,
        RegistroD609Count = 0;
    TBloco_0* Bloco_0 = nullptr;

    TRegistroD001* RegistroD001New() { return RegistroD001.get(); }
    TRegistroD010* RegistroD010New() { return RegistroD001->RegistroD010.New(); }
    TRegistroD100* RegistroD100New() { return d010()->RegistroD100.New(); }
    TRegistroD101List& RegistroD101Lista() { return d010()->RegistroD100.Last()->RegistroD101; }
    TRegistroD101* RegistroD101New() { return RegistroD101Lista().New(); }
    TRegistroD105List& RegistroD105Lista() { return d010()->RegistroD100.Last()->RegistroD105; }
    TRegistroD105* RegistroD105New() { return RegistroD105Lista().New(); }
    TRegistroD111* RegistroD111New() { return d010()->RegistroD100.Last()->RegistroD111.New(); }
    TRegistroD200* RegistroD200New() { return d010()->RegistroD200.New(); }
    TRegistroD201List& RegistroD201Lista() { return d010()->RegistroD200.Last()->RegistroD201; }
    TRegistroD201* RegistroD201New() { return RegistroD201Lista().New(); }
    TRegistroD205List& RegistroD205Lista() { return d010()->RegistroD200.Last()->RegistroD205; }
    TRegistroD205* RegistroD205New() { return RegistroD205Lista().New(); }
    TRegistroD209* RegistroD209New() { return d010()->RegistroD200.Last()->RegistroD209.New(); }
    TRegistroD300* RegistroD300New() { return d010()->RegistroD300.New(); }
    TRegistroD309* RegistroD309New() { return d010()->RegistroD300.Last()->RegistroD309.New(); }
    TRegistroD350* RegistroD350New() { return d010()->RegistroD350.New(); }
    TRegistroD359* RegistroD359New() { return d010()->RegistroD350.Last()->RegistroD359.New(); }
    TRegistroD500* RegistroD500New() { return d010()->RegistroD500.New(); }
    TRegistroD501List& RegistroD501Lista() { return d010()->RegistroD500.Last()->RegistroD501; }
    TRegistroD501* RegistroD501New() { return RegistroD501Lista().New(); }
    TRegistroD505List& RegistroD505Lista() { return d010()->RegistroD500.Last()->RegistroD505; }
    TRegistroD505* RegistroD505New() { return RegistroD505Lista().New(); }
    TRegistroD509* RegistroD509New() { return d010()->RegistroD500.Last()->RegistroD509.New(); }
    TRegistroD600* RegistroD600New() { return d010()->RegistroD600.New(); }
    TRegistroD601List& RegistroD601Lista() { return d010()->RegistroD600.Last()->RegistroD601; }
    TRegistroD601* RegistroD601New() { return RegistroD601Lista().New(); }
    TRegistroD605List& RegistroD605Lista() { return d010()->RegistroD600.Last()->RegistroD605; }
    TRegistroD605* RegistroD605New() { return RegistroD605Lista().New(); }
    TRegistroD609* RegistroD609New() { return d010()->RegistroD600.Last()->RegistroD609.New(); }

    void WriteRegistroD001();
    void WriteRegistroD990();
    ContadoresBloco Contadores() const;

    void CriaRegistros() override;
    void LiberaRegistros() override;

private:
    TRegistroD010* d010() { return RegistroD001->RegistroD010.Last(); }
};

// Written as one whole: WriteRegistroF001 outputs the full tree on each call and frees nothing, so
// add all records first and call it once. What reaches the file also depends on block 0 and on
// DT_INI, so a record that was added may still be left out.
class TBloco_F : public TFscSPED {
public:
    TBloco_F() { CriaRegistros(); }
    std::unique_ptr<TRegistroF001> RegistroF001;
    std::unique_ptr<TRegistroF990> RegistroF990;
    // Raised while lines are written, not when records are added, and set back to 0 by
    // CriaRegistros. F205 and the F500 family show the difference: records left out by the writer
    // are not counted.
    int RegistroF010Count = 0, RegistroF100Count = 0, RegistroF111Count = 0, RegistroF120Count = 0,
        RegistroF129Count = 0, RegistroF130Count = 0, RegistroF139Count = 0, RegistroF150Count = 0,
        RegistroF200Count = 0, RegistroF205Count = 0, RegistroF210Count = 0, RegistroF211Count = 0,
        RegistroF500Count = 0, RegistroF509Count = 0, RegistroF510Count = 0, RegistroF519Count = 0,
        RegistroF525Count = 0, RegistroF550Count = 0, RegistroF559Count = 0, RegistroF560Count = 0,
        RegistroF569Count = 0, RegistroF600Count = 0, RegistroF700Count = 0, RegistroF800Count = 0;
    TBloco_0* Bloco_0 = nullptr;

    TRegistroF001* RegistroF001New() { return RegistroF001.get(); }
    TRegistroF010* RegistroF010New() { return RegistroF001->RegistroF010.New(); }
    TRegistroF100* RegistroF100New() { return f010()->RegistroF100.New(); }
    TRegistroF111* RegistroF111New() { return f010()->RegistroF100.Last()->RegistroF111.New(); }
    TRegistroF120* RegistroF120New() { return f010()->RegistroF120.New(); }
    TRegistroF129* RegistroF129New() { return f010()->RegistroF120.Last()->RegistroF129.New(); }
    TRegistroF130* RegistroF130New() { return f010()->RegistroF130.New(); }
    TRegistroF139* RegistroF139New() { return f010()->RegistroF130.Last()->RegistroF139.New(); }
    TRegistroF150* RegistroF150New() { return f010()->RegistroF150.New(); }
    TRegistroF200* RegistroF200New() { return f010()->RegistroF200.New(); }
    // F205 is a member of F200, so there is one for each F200, present whether or not this is
    // called. The writer decides by the regime in block 0 if it goes into the file.
    TRegistroF205* RegistroF205New() { return &f010()->RegistroF200.Last()->RegistroF205; }
    TRegistroF210* RegistroF210New() { return f010()->RegistroF200.Last()->RegistroF210.New(); }
    TRegistroF211* RegistroF211New() { return f010()->RegistroF200.Last()->RegistroF211.New(); }
    TRegistroF500* RegistroF500New() { return f010()->RegistroF500.New(); }
    TRegistroF509* RegistroF509New() { return f010()->RegistroF500.Last()->RegistroF509.New(); }
    TRegistroF510* RegistroF510New() { return f010()->RegistroF510.New(); }
    TRegistroF519* RegistroF519New() { return f010()->RegistroF510.Last()->RegistroF519.New(); }
    TRegistroF525* RegistroF525New() { return f010()->RegistroF525.New(); }
    TRegistroF550* RegistroF550New() { return f010()->RegistroF550.New(); }
    TRegistroF559* RegistroF559New() { return f010()->RegistroF550.Last()->RegistroF559.New(); }
    TRegistroF560* RegistroF560New() { return f010()->RegistroF560.New(); }
    TRegistroF569* RegistroF569New() { return f010()->RegistroF560.Last()->RegistroF569.New(); }
    TRegistroF600* RegistroF600New() { return f010()->RegistroF600.New(); }
    TRegistroF700* RegistroF700New() { return f010()->RegistroF700.New(); }
    TRegistroF800* RegistroF800New() { return f010()->RegistroF800.New(); }

    void WriteRegistroF001();
    void WriteRegistroF990();
    // Returns a fresh copy of the numbers as they stand. Ask after WriteRegistroF001; before it
    // each entry is 0.
    ContadoresBloco Contadores() const;

    // Replaces the whole tree with an empty one, which deletes the old records and leaves earlier
    // pointers from the New operations invalid.
    void CriaRegistros() override;
    void LiberaRegistros() override;

private:
    TRegistroF010* f010() { return RegistroF001->RegistroF010.Last(); }
};

// Can be written in portions. The I010 records stay in the tree as the resume point, while the
// I100 records under them are dropped after each write, so a long list of revenue need not be in
// memory at once.
class TBloco_I : public TFscSPED {
public:
    TBloco_I() { CriaRegistros(); }
    std::unique_ptr<TRegistroI001> RegistroI001;
    std::unique_ptr<TRegistroI990> RegistroI990;
    // RegistroI010Count is more than a statistic: WriteRegistroI001 starts at that index on the
    // next call. Changing it from outside would repeat or skip establishments.
    int RegistroI010Count = 0, RegistroI100Count = 0, RegistroI199Count = 0, RegistroI200Count = 0,
        RegistroI299Count = 0, RegistroI300Count = 0, RegistroI399Count = 0;
    TBloco_0* Bloco_0 = nullptr;

    TRegistroI001* RegistroI001New() { return RegistroI001.get(); }
    TRegistroI010* RegistroI010New() { return RegistroI001->RegistroI010.New(); }
    // Adds to the last I010, which may already have been written; the next WriteRegistroI001 then
    // writes just the new I100 records without repeating the I010 line.
    TRegistroI100* RegistroI100New() { return RegistroI001->RegistroI010.Last()->RegistroI100.New(); }
    // A write empties the I100 list, so after it a new I100 has to be added before any I199, I200
    // or deeper record.
    TRegistroI199* RegistroI199New() { return i100()->RegistroI199.New(); }
    TRegistroI200* RegistroI200New() { return i100()->RegistroI200.New(); }
    TRegistroI299* RegistroI299New() { return i100()->RegistroI200.Last()->RegistroI299.New(); }
    TRegistroI300* RegistroI300New() { return i100()->RegistroI200.Last()->RegistroI300.New(); }
    // Walks I010, I100, I200 and I300, and each of them needs a record. Attach the I399 while its
    // I300 is the newest one.
    TRegistroI399* RegistroI399New() { return i100()->RegistroI200.Last()->RegistroI300.Last()->RegistroI399.New(); }

    // May be called several times for one file; revenue records are freed once written.
    void WriteRegistroI001();
    void WriteRegistroI990();
    ContadoresBloco Contadores() const;

    void CriaRegistros() override;
    void LiberaRegistros() override;

private:
    TRegistroI100* i100() { return RegistroI001->RegistroI010.Last()->RegistroI100.Last(); }
    void escreverI100(TRegistroI010& i010);
};

// Has two parallel halves, in which M100 matches M500 and M200 matches M600. M200, M350 and M600
// are members and exist from the start; the other records directly below M001 are kept in lists
// and appear only when added. A change to one half usually needs the same in the other.
class TBloco_M : public TFscSPED {
public:
    TBloco_M() { CriaRegistros(); }
    std::unique_ptr<TRegistroM001> RegistroM001;
    std::unique_ptr<TRegistroM990> RegistroM990;
    int RegistroM100Count = 0, RegistroM105Count = 0, RegistroM110Count = 0, RegistroM115Count = 0,
        RegistroM200Count = 0, RegistroM205Count = 0, RegistroM210Count = 0, RegistroM211Count = 0,
        RegistroM215Count = 0, RegistroM220Count = 0, RegistroM225Count = 0, RegistroM230Count = 0,
        RegistroM300Count = 0, RegistroM350Count = 0, RegistroM400Count = 0, RegistroM410Count = 0,
        RegistroM500Count = 0, RegistroM505Count = 0, RegistroM510Count = 0, RegistroM515Count = 0,
        RegistroM600Count = 0, RegistroM605Count = 0, RegistroM610Count = 0, RegistroM611Count = 0,
        RegistroM615Count = 0, RegistroM620Count = 0, RegistroM625Count = 0, RegistroM630Count = 0,
        RegistroM700Count = 0, RegistroM800Count = 0, RegistroM810Count = 0;
    // Supplies the layout version and the legal nature. Left null, M210 and M610 get the shorter
    // layout and no M211 or M611 is written.
    TBloco_0* Bloco_0 = nullptr;

    TRegistroM001* RegistroM001New() { return RegistroM001.get(); }
    TRegistroM100* RegistroM100New() { return RegistroM001->RegistroM100.New(); }
    TRegistroM105* RegistroM105New() { return RegistroM001->RegistroM100.Last()->RegistroM105.New(); }
    TRegistroM110* RegistroM110New() { return RegistroM001->RegistroM100.Last()->RegistroM110.New(); }
    TRegistroM115* RegistroM115New() { return RegistroM001->RegistroM100.Last()->RegistroM110.Last()->RegistroM115.New(); }
    // Returns the same M200 each time. WriteRegistroM001 writes it for a block with data even if
    // this was never called, so untouched values go into the file.
    TRegistroM200* RegistroM200New() { return &RegistroM001->RegistroM200; }
    TRegistroM205* RegistroM205New() { return RegistroM001->RegistroM200.RegistroM205.New(); }
    TRegistroM210* RegistroM210New() { return RegistroM001->RegistroM200.RegistroM210.New(); }
    // One M211 sits inside each M210 and is written when block 0 marks the company as a
    // cooperative. Values set for other companies do not reach the file.
    TRegistroM211* RegistroM211New() { return &RegistroM001->RegistroM200.RegistroM210.Last()->RegistroM211; }
    TRegistroM215* RegistroM215New() { return RegistroM001->RegistroM200.RegistroM210.Last()->RegistroM215.New(); }
    TRegistroM220* RegistroM220New() { return RegistroM001->RegistroM200.RegistroM210.Last()->RegistroM220.New(); }
    TRegistroM225* RegistroM225New() { return RegistroM001->RegistroM200.RegistroM210.Last()->RegistroM220.Last()->RegistroM225.New(); }
    TRegistroM230* RegistroM230New() { return RegistroM001->RegistroM200.RegistroM210.Last()->RegistroM230.New(); }
    TRegistroM300* RegistroM300New() { return RegistroM001->RegistroM300.New(); }
    // Filling the fields is not enough to get a line: M350 is written only when VL_TOT_FOL is
    // above 0.
    TRegistroM350* RegistroM350New() { return &RegistroM001->RegistroM350; }
    TRegistroM400* RegistroM400New() { return RegistroM001->RegistroM400.New(); }
    TRegistroM410* RegistroM410New() { return RegistroM001->RegistroM400.Last()->RegistroM410.New(); }
    TRegistroM500* RegistroM500New() { return RegistroM001->RegistroM500.New(); }
    TRegistroM505* RegistroM505New() { return RegistroM001->RegistroM500.Last()->RegistroM505.New(); }
    TRegistroM510* RegistroM510New() { return RegistroM001->RegistroM500.Last()->RegistroM510.New(); }
    TRegistroM515* RegistroM515New() { return RegistroM001->RegistroM500.Last()->RegistroM510.Last()->RegistroM515.New(); }
    // Counterpart of M200, under the same rule: one record, written even if left untouched.
    TRegistroM600* RegistroM600New() { return &RegistroM001->RegistroM600; }
    TRegistroM605* RegistroM605New() { return RegistroM001->RegistroM600.RegistroM605.New(); }
    TRegistroM610* RegistroM610New() { return RegistroM001->RegistroM600.RegistroM610.New(); }
    TRegistroM611* RegistroM611New() { return &RegistroM001->RegistroM600.RegistroM610.Last()->RegistroM611; }
    TRegistroM615* RegistroM615New() { return RegistroM001->RegistroM600.RegistroM610.Last()->RegistroM615.New(); }
    TRegistroM620* RegistroM620New() { return RegistroM001->RegistroM600.RegistroM610.Last()->RegistroM620.New(); }
    TRegistroM625* RegistroM625New() { return RegistroM001->RegistroM600.RegistroM610.Last()->RegistroM620.Last()->RegistroM625.New(); }
    TRegistroM630* RegistroM630New() { return RegistroM001->RegistroM600.RegistroM610.Last()->RegistroM630.New(); }
    TRegistroM700* RegistroM700New() { return RegistroM001->RegistroM700.New(); }
    TRegistroM800* RegistroM800New() { return RegistroM001->RegistroM800.New(); }
    TRegistroM810* RegistroM810New() { return RegistroM001->RegistroM800.Last()->RegistroM810.New(); }

    // Expects block 0 to be filled already and writes M100 to M810 in ascending code order, with
    // children directly after their parent. Nothing is freed, so call it once for each tree.
    void WriteRegistroM001();
    void WriteRegistroM990();
    ContadoresBloco Contadores() const;

    void CriaRegistros() override;
    void LiberaRegistros() override;
};

// Only of use for periods that start before 1 January 2025. Records can be added for later periods
// too, but neither writer outputs anything then and the counters stay 0. Two lists start directly
// below P001: P010 with its establishment data, and P200.
class TBloco_P : public TFscSPED {
public:
    TBloco_P() { CriaRegistros(); }
    std::unique_ptr<TRegistroP001> RegistroP001;
    std::unique_ptr<TRegistroP990> RegistroP990;
    int RegistroP010Count = 0, RegistroP100Count = 0, RegistroP110Count = 0, RegistroP199Count = 0,
        RegistroP200Count = 0, RegistroP210Count = 0;
    TBloco_0* Bloco_0 = nullptr;

    TRegistroP001* RegistroP001New() { return RegistroP001.get(); }
    TRegistroP010* RegistroP010New() { return RegistroP001->RegistroP010.New(); }
    TRegistroP100* RegistroP100New() { return RegistroP001->RegistroP010.Last()->RegistroP100.New(); }
    TRegistroP110* RegistroP110New() { return RegistroP001->RegistroP010.Last()->RegistroP100.Last()->RegistroP110.New(); }
    TRegistroP199* RegistroP199New() { return RegistroP001->RegistroP010.Last()->RegistroP100.Last()->RegistroP199.New(); }
    // Needs P001 but no P010, since P200 stands beside the P010 records and not under one.
    TRegistroP200* RegistroP200New() { return RegistroP001->RegistroP200.New(); }
    TRegistroP210* RegistroP210New() { return RegistroP001->RegistroP200.Last()->RegistroP210.New(); }

    // DT_INI has to be set before this and before WriteRegistroP990, as both test it; changing it
    // between the two could leave an opening without a closing.
    void WriteRegistroP001();
    void WriteRegistroP990();
    ContadoresBloco Contadores() const;

    void CriaRegistros() override;
    void LiberaRegistros() override;
};

// All groups start directly at 1001, so unlike blocks with an establishment level they need no
// common parent and can be added in any order among themselves. Depth is at most three levels
// below 1001, as in 1100, 1101 and 1102.
class TBloco_1 : public TFscSPED {
public:
    TBloco_1() { CriaRegistros(); }
    std::unique_ptr<TRegistro1001> Registro1001;
    std::unique_ptr<TRegistro1990> Registro1990;
    int Registro1010Count = 0, Registro1011Count = 0, Registro1020Count = 0, Registro1050Count = 0,
        Registro1100Count = 0, Registro1101Count = 0, Registro1102Count = 0, Registro1200Count = 0,
        Registro1210Count = 0, Registro1220Count = 0, Registro1300Count = 0, Registro1500Count = 0,
        Registro1501Count = 0, Registro1502Count = 0, Registro1600Count = 0, Registro1610Count = 0,
        Registro1620Count = 0, Registro1700Count = 0, Registro1800Count = 0, Registro1809Count = 0,
        Registro1900Count = 0;
    TBloco_0* Bloco_0 = nullptr;

    TRegistro1001* Registro1001New() { return Registro1001.get(); }
    TRegistro1010* Registro1010New() { return Registro1001->Registro1010.New(); }
    TRegistro1011* Registro1011New() { return Registro1001->Registro1010.Last()->Registro1011.New(); }
    TRegistro1020* Registro1020New() { return Registro1001->Registro1020.New(); }
    TRegistro1050* Registro1050New() { return Registro1001->Registro1050.New(); }
    TRegistro1100* Registro1100New() { return Registro1001->Registro1100.New(); }
    TRegistro1101* Registro1101New() { return Registro1001->Registro1100.Last()->Registro1101.New(); }
    // Member of the last 1101, so one 1102 exists for each 1101. Add the 1100 and the 1101 first;
    // a repeated call returns the same record.
    TRegistro1102* Registro1102New() { return &Registro1001->Registro1100.Last()->Registro1101.Last()->Registro1102; }
    TRegistro1200* Registro1200New() { return Registro1001->Registro1200.New(); }
    TRegistro1210* Registro1210New() { return Registro1001->Registro1200.Last()->Registro1210.New(); }
    TRegistro1220* Registro1220New() { return Registro1001->Registro1200.Last()->Registro1220.New(); }
    TRegistro1300* Registro1300New() { return Registro1001->Registro1300.New(); }
    TRegistro1500* Registro1500New() { return Registro1001->Registro1500.New(); }
    TRegistro1501* Registro1501New() { return Registro1001->Registro1500.Last()->Registro1501.New(); }
    // Same shape as 1102: one 1502 inside each 1501, reached through the last 1500.
    TRegistro1502* Registro1502New() { return &Registro1001->Registro1500.Last()->Registro1501.Last()->Registro1502; }
    TRegistro1600* Registro1600New() { return Registro1001->Registro1600.New(); }
    TRegistro1610* Registro1610New() { return Registro1001->Registro1600.Last()->Registro1610.New(); }
    TRegistro1620* Registro1620New() { return Registro1001->Registro1600.Last()->Registro1620.New(); }
    TRegistro1700* Registro1700New() { return Registro1001->Registro1700.New(); }
    TRegistro1800* Registro1800New() { return Registro1001->Registro1800.New(); }
    TRegistro1809* Registro1809New() { return Registro1001->Registro1800.Last()->Registro1809.New(); }
    TRegistro1900* Registro1900New() { return Registro1001->Registro1900.New(); }

    void WriteRegistro1001();
    void WriteRegistro1990();
    ContadoresBloco Contadores() const;

    void CriaRegistros() override;
    void LiberaRegistros() override;
};

// Ends the file and differs from the other blocks: it has no New operations, no counters and no
// Contadores of its own. The entries stand in Registro9900, which is open to the code that fills
// it, for example from the ContadoresBloco lists the other blocks return.
class TBloco_9 : public TFscSPED {
public:
    TBloco_9() { CriaRegistros(); }
    std::unique_ptr<TRegistro9001> Registro9001;
    // Held by value and beside 9001, not below it, so the list exists from construction on and is
    // not tied to the lifetime of Registro9001.
    TRegistro9900List Registro9900;
    std::unique_ptr<TRegistro9990> Registro9990;
    // 9999 closes the whole file and not just block 9, so its line is the last one written.
    std::unique_ptr<TRegistro9999> Registro9999;

    void WriteRegistro9001();
    void WriteRegistro9900();
    void WriteRegistro9990();
    void WriteRegistro9999();

    void CriaRegistros() override;
    void LiberaRegistros() override;
};

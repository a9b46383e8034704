#include "report.h"

#include "mem_table.h"
#include "text.h"

#include <algorithm>
#include <cmath>

namespace qv::print {

ReportObject& Band::add(ObjectKind kind, std::string objName, Rect box)
{
    auto& o = objects.emplace_back();
    o.kind = kind;
    o.name = std::move(objName);
    o.box = box;
    return o;
}

ReportObject* Band::find(const std::string& objName)
{
    for (auto& o : objects)
        if (equalsIgnoreCasePt(o.name, objName)) return &o;
    return nullptr;
}

Report::Report() = default;
Report::~Report() = default;

Band& Report::addBand(BandKind kind, std::string bandName, double height)
{
    auto& b = bands.emplace_back();
    b.kind = kind;
    b.name = std::move(bandName);
    b.height = height;
    return b;
}

Band* Report::findBand(const std::string& bandName)
{
    for (auto& b : bands)
        if (equalsIgnoreCasePt(b.name, bandName)) return &b;
    return nullptr;
}

ReportObject* Report::findObject(const std::string& objName)
{
    for (auto& b : bands)
        if (auto* o = b.find(objName)) return o;
    return nullptr;
}

std::vector<ReportObject*> Report::findByTag(int tag)
{
    std::vector<ReportObject*> out;
    for (auto& b : bands)
        for (auto& o : b.objects)
            if (o.tag == tag) out.push_back(&o);
    return out;
}

void Report::setDataset(const std::string& dsName, MemTable* table) { datasets_[toLowerPt(dsName)] = table; }

MemTable* Report::dataset(const std::string& dsName) const
{
    auto it = datasets_.find(toLowerPt(dsName));
    return it == datasets_.end() ? nullptr : it->second;
}

void Report::setVariable(const std::string& varName, Value value) { variables_[toLowerPt(varName)] = std::move(value); }

std::optional<Value> Report::variable(const std::string& varName) const
{
    auto it = variables_.find(toLowerPt(varName));
    if (it == variables_.end()) return std::nullopt;
    return it->second;
}

} // namespace qv::print

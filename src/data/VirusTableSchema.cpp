#include "data/VirusTableSchema.h"

#include "data/CSVManager.h"
#include "data/VirusDataHelper.h"

namespace Quellora {

const TableColumns<VirusData>& VirusTableSchema::Columns() {
    using C = CellKind;
    static const TableColumns<VirusData> columns = {
        {"id", C::Integer, [](VirusData& r, const std::string& s) { r.id = CSVManager::ParseIntOrZero(s); }},
        {"name", C::Text, [](VirusData& r, const std::string& s) { r.name = s; }},
        {"damage", C::Number, [](VirusData& r, const std::string& s) { r.damage = CSVManager::ParseFloatOrZero(s); },
         true},
        {"score", C::Number, [](VirusData& r, const std::string& s) { r.score = CSVManager::ParseFloatOrZero(s); },
         true},
        {"speed", C::Number, [](VirusData& r, const std::string& s) { r.speed = CSVManager::ParseFloatOrZero(s); }},
        {kFixedSpeed, C::Number,
         [](VirusData& r, const std::string& s) { r.fixedSpeed = CSVManager::ParseFloatOrZero(s); }},
        {"multiple_stage_speed", C::Number,
         [](VirusData& r, const std::string& s) { r.multipleStageSpeed = CSVManager::ParseFloatOrZero(s); }},
        {"dropping_type", C::Word,
         [](VirusData& r, const std::string& s) { r.fallingType = VirusDataHelper::parseFallingType(s); }, false,
         VirusDataHelper::isFallingTypeWord, "movement", "free_fall"},
        {"killed_effect", C::Word,
         [](VirusData& r, const std::string& s) { r.killEffect = VirusDataHelper::parseKilledEffect(s); }, false,
         VirusDataHelper::isKilledEffectWord, "effect", "none"},
    };
    return columns;
}

}  // namespace Quellora

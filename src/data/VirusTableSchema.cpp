/*
 * Binds each column name of the virus table to a cell kind and a setter that stores the cell in a
 * VirusData row. Numeric columns write straight into a member, while the two word columns go
 * through the parsers and word checks of VirusDataHelper.
 */
#include "data/VirusTableSchema.h"

#include "data/VirusDataHelper.h"

namespace Quellora {

const TableColumns<VirusData>& VirusTableSchema::Columns() {
    using C = CellKind;
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const TableColumns<VirusData> columns = {
        {"id", C::Integer, ReadInteger<&VirusData::id>},
        {"name", C::Text, [](VirusData& r, const std::string& s) { r.name = s; }},
        {"damage", C::Number, ReadNumber<&VirusData::damage>, true},
        {"score", C::Number, ReadNumber<&VirusData::score>, true},
        {"speed", C::Number, ReadNumber<&VirusData::speed>},
        {kFixedSpeed, C::Number, ReadNumber<&VirusData::fixedSpeed>},
        {"multiple_stage_speed", C::Number, ReadNumber<&VirusData::multipleStageSpeed>},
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

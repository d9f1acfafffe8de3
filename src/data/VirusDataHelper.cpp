/*
 * Turns the lines of the virus table into shared rows and finds rows, templates and name sprites
 * by virus id. LoadData hands the reader's lines to ParseLines and appends what comes back, so
 * loads add up rather than replace each other. ParseLines matches cells to columns by position
 * under the header. The lookups scan their lists from the front and return null for an id they do
 * not hold.
 */
#include "data/VirusDataHelper.h"

#include <algorithm>

#include "data/CutSoundPlayer.h"
#include "data/VirusTableSchema.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"

namespace Quellora {

void VirusDataHelper::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void VirusDataHelper::LoadData(const std::string& fileName) {
    // Recorded before the import, so a file that yields no lines is listed too.
    loadedFrom.push_back(fileName);
    if (const auto& lines = _csvManager.ImportTable(fileName, resourceFileName)) {
        auto rows = ParseLines(*lines);
        // Rows of an earlier load stay in front, so for a repeated id GetVirus returns the earlier
        // row.
        listVirusData.insert(listVirusData.end(), rows.begin(), rows.end());
    }
}

std::vector<std::shared_ptr<VirusData>> VirusDataHelper::ParseLines(const std::vector<std::string>& lines) {
    // The column of each header name, looked up once rather than per cell.
    std::vector<const TableColumn<VirusData>*> plan;
    std::vector<std::shared_ptr<VirusData>> rows;
    CSVManager::WalkLines(
        lines,
        [&](size_t, const std::vector<std::string>& names) {
            // An unknown name still pushes a null, which keeps plan positions in step with cell
            // positions.
            for (const auto& name : names) plan.push_back(FindColumn(VirusTableSchema::Columns(), name));
        },
        [&](size_t, const std::vector<std::string>&, const std::vector<std::string>& cells) {
            auto row = std::make_shared<VirusData>();
            std::vector<std::string> refused;
            // A short line leaves its remaining fields at the VirusData defaults; cells beyond the
            // header are ignored.
            const size_t n = std::min(cells.size(), plan.size());
            for (size_t k = 0; k < n; ++k) {
                const auto* column = plan[k];
                if (!column) continue;
                column->read(*row, cells[k]);
                // The limit itself passes and the sign does not matter: 100000 is kept, -100001 is
                // refused.
                if (column->kind == CellKind::Number && IsNumberTooLarge(cells[k]))
                    refused.push_back(std::string(column->name) + " " + engine::EscapeForLog(cells[k]));
            }
            // Logged once the whole line is read, since the id column may come after the refused
            // cell.
            for (const auto& what : refused)
                engine::Log::Error("Virus table: virus " + std::to_string(row->id) + " has " + what + ", beyond the " +
                                   std::to_string(static_cast<int>(kMaxNumberMagnitude)) +
                                   " a number may reach; it reads 0");
            rows.push_back(std::move(row));
        });
    return rows;
}

FallingType VirusDataHelper::parseFallingType(const std::string& word) {
    if (word == "like_a_wind") return FallingType::LikeAWind;
    if (word == "fall_zig_zag") return FallingType::ZigZag;
    return FallingType::FreeFalling;
}

KilledEffect VirusDataHelper::parseKilledEffect(const std::string& word) {
    if (word == "game_over") return KilledEffect::GameOver;
    return KilledEffect::None;
}

// Tells "free_fall" from a misspelling, which parseFallingType cannot: both give FreeFalling
// there.
bool VirusDataHelper::isFallingTypeWord(const std::string& word) {
    return word == "free_fall" || word == "like_a_wind" || word == "fall_zig_zag";
}

bool VirusDataHelper::isKilledEffectWord(const std::string& word) { return word == "none" || word == "game_over"; }

VirusDataRef VirusDataHelper::GetVirus(int id) {
    for (const auto& v : listVirusData)
        if (v->id == id) return v;
    return nullptr;
}

engine::TemplateRef VirusDataHelper::getVirusTemplate(int id) {
    for (const auto& m : listMappingData)
        if (m.virus_id == id) return m.template_;
    return nullptr;
}

engine::SpriteRef VirusDataHelper::GetVirusNameSprite(int id) {
    for (const auto& m : listMappingVirusNameSprite)
        if (m.virus_id == id) return m.sprite;
    return nullptr;
}

void VirusDataHelper::PlayCutVirusSound(int virus_id) {
    if (CutSoundPlayer* player = CutSoundPlayer::Connected()) player->PlayCutVirusSound(virus_id);
}

}  // namespace Quellora

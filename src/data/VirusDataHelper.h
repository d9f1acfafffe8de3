#pragma once
// The virus table and the per-kind assets: template, name sprite, cut sound.
#include <memory>
#include <string>
#include <vector>

#include "data/CSVManager.h"
#include "data/VirusData.h"
#include "engine/core/Assets.h"
#include "engine/core/Template.h"
#include "frame/SingletonBehavior.h"

namespace Quellora {

struct VirusTemplateMappingData {
    int virus_id = 0;
    engine::TemplateRef template_;
};

struct VirusNameSpriteMappingData {
    int virus_id = 0;
    engine::SpriteRef sprite;
};

class VirusDataHelper : public CustomUtils::SingletonBehavior<VirusDataHelper> {
public:
    std::vector<std::shared_ptr<VirusData>> listVirusData;
    std::vector<VirusTemplateMappingData> listMappingData;
    std::vector<VirusNameSpriteMappingData> listMappingVirusNameSprite;

    void Awake() override;
    // Empty: the built-in table; otherwise the path of a downloaded copy. Appends.
    void LoadData(const std::string& fileName);
    // Each load's file, in order ("" for the built-in table): what a replay must find again.
    std::vector<std::string> loadedFrom;
    VirusDataRef GetVirus(int id);
    engine::TemplateRef getVirusTemplate(int id);
    engine::SpriteRef GetVirusNameSprite(int id);
    // Plays the kind's cut sound when sound is on, through the connected CutSoundPlayer.
    void PlayCutVirusSound(int virus_id);

    // Turns table lines into rows (what LoadData does with the reader's lines).
    static std::vector<std::shared_ptr<VirusData>> ParseLines(const std::vector<std::string>& lines);
    // Exact, case-sensitive words; anything else gives the first value.
    static FallingType parseFallingType(const std::string& word);
    static KilledEffect parseKilledEffect(const std::string& word);
    static bool isFallingTypeWord(const std::string& word);
    static bool isKilledEffectWord(const std::string& word);

private:
    CSVManager _csvManager;
    std::string resourceFileName = "virus_data";
};

}  // namespace Quellora

#pragma once
// Runs one play: a numbered stage from the stage table or an endless run.
// Releases viruses from the top, scores cuts, moves the cutting limit, runs
// the first stage's tutorial and decides the result.
#include <cstdint>
#include <string>
#include <vector>

#include "data/GameTypes.h"
#include "data/GlobalGameplayConfig.h"
#include "data/StageData.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "gameplay/CutCombo.h"

namespace Quellora {

class Background;
class PlayerObject;
class Virus;

enum class StageStatus : int32_t { None = 0, Playing = 1, Complete = 2, Win = 3, Lose = 4 };

enum class TutorialStatus : int32_t { None = 0, Ready = 1, Spawn = 2, PlayerActionComplete = 3, Complete = 4 };

// Why a play ended in a loss (an endless run ends the first and the last way).
enum class LoseCause : int32_t { None = 0, Fever = 1, Score = 2, GameOverVirus = 3 };
// The cause as the funnel's events name it: "fever", "score", "game_over_virus" (empty for None).
const char* LoseCauseName(LoseCause cause);

class Stage : public engine::Component {
public:
    // Fallback for a virus id that has no template of its own.
    engine::TemplateRef virusTemplate;
    engine::Ref<engine::Transform> parentPivot;
    engine::Ref<engine::Transform> leftPivot;
    engine::Ref<engine::Transform> rightPivot;
    engine::Ref<engine::Transform> bloodPivot;
    float timeSpawn = 1.0f;
    // Viruses per interval: min included, max excluded (1 or 2).
    int minSpawnAtTime = 1;
    int maxSpawnAtTime = 3;
    // Carries over from the previous play on purpose: starts do not reset it.
    float curTime = 0;
    StageDataRef stageData;
    StageStatus state = StageStatus::None;
    // The spawn bag: ids of the running stage not yet released.
    std::vector<int> listVirusId;
    std::vector<engine::Ref<engine::GameObject>> listVirusObjects;
    std::vector<engine::Ref<engine::GameObject>> listBloodObjects;
    int numberSpawn = 0;
    int numberCut = 0;
    float score = 0;
    // Names of the viruses of this play that are done with.
    std::vector<std::string> listKilledVirusName;
    int EarnStar = 0;
    engine::Ref<Background> gameBackground;
    engine::Ref<PlayerObject> playerObject;
    TutorialStatus tutorialStatus = TutorialStatus::None;
    bool isEnableTutorial = false;
    int numTutorialSteps = 2;
    int tutorialStepCount = 0;
    // The single-precision value just below 0.05; compared exactly in Spawn.
    float gravityScaleForTutorial = 0.049999997f;
    float speedCutStep = 0.0025f;
    // The single-precision value just below 0.1.
    float speedStageDefaul = 0.099999994f;
    float speedStageStep = 0.005f;
    float speedCurrentStage = 0;
    engine::Ref<engine::GameObject> limitCuttingObject;
    float stepPerCutting = -0.2f;
    float startLimitCuttingLine = GlobalGameplayConfig::MinLimitCutting;
    GameMode selectedGameMode = GameMode::Normal;
    // A "+N" made over every scored cut (its object carries a ScorePop).
    engine::TemplateRef scorePopTemplate;
    // Set when a play is lost (and when an endless run ends); None while it runs or after a win.
    LoseCause loseCause = LoseCause::None;
    // The kind whose cut ended the play, for LoseCause::GameOverVirus.
    std::string gameOverVirusName;
    // The cuts of this play's current combo (see CutCombo).
    const CutCombo& combo() const { return combo_; }

    void Start() override;
    void Update() override;

    void StartStage(StageDataRef data, PlayerObject* player);
    // `data` is ignored.
    void StartEndlessMode(StageDataRef data, PlayerObject* player);
    // Ends any play and destroys what it left.
    void ClearOldData();
    void Spawn(float gravityScale);
    void SpawnEnlessMode(float gravityScale);

    // A virus was cut (it has already made itself inactive).
    void SubmitCutVirus(Virus* virus);
    // A still-active virus left play: the floor or the character.
    void SubmitCollideDestroyer(Virus* virus);
    void showBlood(Virus* virus);
    void ShowBubbles(Virus* virus);
    // `cutVirus`: the game-over virus whose cut ends the play, when known.
    void ForceGameOver(Virus* cutVirus = nullptr);
    // A tap (no swipe) on the virus the tutorial pinned: the swipe hint is shown again.
    void SubmitTapOnPinnedVirus(Virus* virus);
    // Hides the cutting-limit marker.
    void CompleteStage();

    // Log line for a name that is marked done twice.
    static inline const std::string DuplicateVirusNameMessage = "----->>>>> Duplicate virus name";

private:
    void prepareForTutorial();
    void disarmTutorial();
    void updateTutorial();
    void runReleaseTimer();
    void selfCheckStageStatus();
    void markVirusDone(const std::string& name);
    void placeLimitCutting(float limit);
    void refreshGamePlayView();
    engine::GameObject* makeVirusObject(int id);
    float spawnX();
    void fadeSprites(engine::GameObject& effect);
    void lose(LoseCause cause);
    void rewardCut(Virus& virus);

    CutCombo combo_;
    std::vector<engine::Ref<engine::GameObject>> scorePops_;
};

}  // namespace Quellora

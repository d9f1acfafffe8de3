/*
 * Runs one play: releases viruses, scores cuts, moves the cutting limit and decides the result.
 * Update drives either the tutorial's steps or the release timer, while cuts and misses come in
 * through SubmitCutVirus, SubmitCollideDestroyer and ForceGameOver. A normal stage draws from a
 * bag of ids and is judged when the released and the finished viruses both reach the row's total;
 * an endless run draws from the whole table and goes on until a loss. The status must leave
 * Playing before GameManager is told of the result, because CompleteStage and the end-of-play
 * checks read it.
 */
#include "gameplay/Stage.h"

#include <algorithm>

#include "audio/AudioHandler.h"
#include "data/GlobalGameplayConfig.h"
#include "data/VirusDataHelper.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Renderers.h"
#include "engine/time/Time.h"
#include "frame/AnimationHelper.h"
#include "gameplay/Background.h"
#include "gameplay/Blade.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameplayScreens.h"
#include "gameplay/PlayerObject.h"
#include "gameplay/Virus.h"
#include "gameplay/effects/BloodBubble.h"
#include "gameplay/effects/ScorePop.h"
#include "profile/PlayerProfileHelper.h"

namespace Quellora {

namespace {
std::string virusName(int index) { return "virus_" + std::to_string(index); }
// How far beside a cut its "+N" shows, in world units.
constexpr float kScorePopSide = 0.62f;
}  // namespace

void Stage::Start() {
    startLimitCuttingLine = GlobalGameplayConfig::MinLimitCutting;
    if (limitCuttingObject) limitCuttingObject->SetActive(false);
}

// Each list is emptied along with its objects; OffscreenSettler takes a shorter list or a new
// first entry as the sign of a new play and starts its walk afresh. Entries already gone are
// skipped.
void Stage::ClearOldData() {
    state = StageStatus::None;
    for (auto& ref : listVirusObjects)
        if (ref) engine::Destroy(ref.get());
    listVirusObjects.clear();
    for (auto& ref : listBloodObjects)
        if (ref) engine::Destroy(ref.get());
    listBloodObjects.clear();
    for (auto& ref : scorePops_)
        if (ref) engine::Destroy(ref.get());
    scorePops_.clear();
    // A tutorial left unfinished must not follow the player into another play.
    disarmTutorial();
}

void Stage::StartStage(StageDataRef data, PlayerObject* player) {
    selectedGameMode = GameMode::Normal;
    playerObject = player;
    if (gameBackground) gameBackground->UpdateBackgroundSprite();
    // Clearing has to come before the set-up below: it sets the status to None and disarms any
    // tutorial, so running it later would undo Playing and prepareForTutorial.
    ClearOldData();
    if (!data) {
        engine::Log::Error("Stage.StartStage: no stage row was given; nothing is started");
        return;
    }
    stageData = data;
    listVirusId = data->ListSpawnVirusId();  // a fresh bag: releasing never changes the table
    loseCause = LoseCause::None;
    gameOverVirusName.clear();
    combo_.Reset();
    numberCut = 0;
    state = StageStatus::Playing;
    listKilledVirusName.clear();
    numberSpawn = 0;
    EarnStar = 0;
    auto* profile = PlayerProfileHelper::Instance();
    profile->EarnedStar = 0;
    score = 0;
    profile->CurrentStageScore = 0;
    speedCurrentStage = data->StageSpeed(speedStageDefaul, speedStageStep);
    if (data->stage_id == 1) prepareForTutorial();
    if (limitCuttingObject) limitCuttingObject->SetActive(true);
    placeLimitCutting(startLimitCuttingLine);
}

// Sets neither a row nor a bag: SpawnEnlessMode picks from the virus table, and
// selfCheckStageStatus returns at once in this mode.
void Stage::StartEndlessMode(StageDataRef /*data*/, PlayerObject* player) {
    selectedGameMode = GameMode::Endless;
    playerObject = player;
    if (gameBackground) gameBackground->UpdateBackgroundSprite();
    ClearOldData();
    state = StageStatus::Playing;
    loseCause = LoseCause::None;
    gameOverVirusName.clear();
    combo_.Reset();
    listKilledVirusName.clear();
    numberSpawn = 0;
    numberCut = 0;
    score = 0;
    PlayerProfileHelper::Instance()->CurrentStageScore = 0;
    speedCurrentStage = GlobalGameplayConfig::EndlessModeSpeed;
    if (limitCuttingObject) limitCuttingObject->SetActive(true);
    placeLimitCutting(startLimitCuttingLine);
}

void Stage::prepareForTutorial() {
    isEnableTutorial = true;
    tutorialStatus = TutorialStatus::Ready;
    numTutorialSteps = 2;
    tutorialStepCount = 0;
    GameManager::Instance()->isPlayingTutorial = true;
}

// Ends the tutorial early. ClearOldData calls this before every play, so it returns at once when
// no tutorial is on and leaves the hint alone.
void Stage::disarmTutorial() {
    if (!isEnableTutorial) return;
    isEnableTutorial = false;
    tutorialStatus = TutorialStatus::Complete;
    GameManager::Instance()->isPlayingTutorial = false;
    if (GameplayScreens* screens = GameplayScreens::Find()) screens->ShowTutorialAtPosition(false, {0, 0});
}

void Stage::Update() {
    if (state != StageStatus::Playing) return;
    // The branches exclude each other, so no timed release joins the lesson. Either one can end
    // the stage through Spawn, which is why the fever check below tests the status once more.
    if (selectedGameMode == GameMode::Normal && isEnableTutorial)
        updateTutorial();
    else
        runReleaseTimer();

    // Checked whatever the time scale, so a pause cannot hide a lost play.
    if (PlayerProfileHelper::Instance()->CurrentStagePlayerTemp >= GlobalGameplayConfig::DeathStageTemp &&
        state == StageStatus::Playing)
        lose(LoseCause::Fever);
}

// Each step goes Ready, Spawn, None, PlayerActionComplete and back to Ready: a virus is released,
// falls to height 0, is frozen under the hint and waits for SubmitCutVirus to move the status on.
// tutorialStepCount is also the index of the step's virus, so two steps use entries 0 and 1. After
// the second cut the count is 2, and the test at the top ends the tutorial before Ready can
// release a third.
void Stage::updateTutorial() {
    if (tutorialStepCount >= numTutorialSteps) {
        isEnableTutorial = false;
        tutorialStatus = TutorialStatus::Complete;
        GameManager::Instance()->isPlayingTutorial = false;
        refreshGamePlayView();
    }
    switch (tutorialStatus) {
        case TutorialStatus::Ready:
            Spawn(gravityScaleForTutorial);
            tutorialStatus = TutorialStatus::Spawn;
            break;
        case TutorialStatus::Spawn: {
            const size_t idx = static_cast<size_t>(tutorialStepCount);
            if (idx >= listVirusObjects.size()) {
                // Nothing was released for this step (a skipped id): try again, or
                // give up on the tutorial when the bag has nothing left to teach with.
                if (listVirusId.empty())
                    disarmTutorial();
                else
                    tutorialStatus = TutorialStatus::Ready;
                break;
            }
            engine::GameObject* go = listVirusObjects[idx].get();
            if (!go || go->transform().position().y > 0) break;
            if (auto* virus = go->GetComponent<Virus>()) {
                virus->FreezeVirus(true);
                const engine::Vector3 p = go->transform().position();
                if (GameplayScreens* screens = GameplayScreens::Find())
                    screens->ShowTutorialAtPosition(true, {p.x, p.y});
                // None means waiting for the cut; SubmitTapOnPinnedVirus relies on it to know that
                // a virus is pinned.
                tutorialStatus = TutorialStatus::None;
            }
            break;
        }
        case TutorialStatus::PlayerActionComplete: {
            if (GameplayScreens* screens = GameplayScreens::Find()) screens->ShowTutorialAtPosition(false, {0, 0});
            // The stage's first virus, as the tutorial was designed; the current
            // step's virus has just been cut.
            if (!listVirusObjects.empty()) {
                engine::GameObject* first = listVirusObjects.front().get();
                if (first && first->transform().position().y <= 0)
                    if (auto* virus = first->GetComponent<Virus>()) virus->FreezeVirus(false);
            }
            tutorialStatus = TutorialStatus::Ready;
            ++tutorialStepCount;
            break;
        }
        case TutorialStatus::None:
        case TutorialStatus::Complete:
            break;
    }
}

// Adds frame time until it passes timeSpawn, then releases a random number of viruses in one go.
// With timeSpawn at 2, a total of 2.03 releases and the next wait starts at 0, not 0.03.
void Stage::runReleaseTimer() {
    curTime += engine::Time::deltaTime();
    if (curTime <= timeSpawn) return;
    curTime = 0;  // the excess is dropped
    const int n = engine::Random::Range(minSpawnAtTime, maxSpawnAtTime);
    for (int i = 0; i < n; ++i) {
        if (selectedGameMode == GameMode::Normal)
            Spawn(0);
        else
            SpawnEnlessMode(0);
    }
}

float Stage::spawnX() {
    const float lx = leftPivot ? leftPivot->position().x : 0.0f;
    const float rx = rightPivot ? rightPivot->position().x : 0.0f;
    return engine::Random::Range(lx, rx);
}

// Gives null when neither the id's own template nor the default exists; both spawners test for
// that. The new object is made under parentPivot, so the callers set local positions.
engine::GameObject* Stage::makeVirusObject(int id) {
    engine::TemplateRef tpl = VirusDataHelper::Instance()->getVirusTemplate(id);
    if (!tpl) {
        engine::Log::Error("Stage: no template for virus id " + std::to_string(id) + ", the default template is used");
        tpl = virusTemplate;
    }
    if (!tpl) {
        engine::Log::Error("Stage: no default virus template either; virus id " + std::to_string(id) + " is skipped");
        return nullptr;
    }
    return engine::Instantiate(tpl, parentPivot.get());
}

// Takes a random id out of the bag and turns it into a virus. An id that cannot become one (no
// row, no template, no Virus on the template) still counts as released and done. In a stage of 5
// with one such id, numberSpawn reaches 5, and four real names plus the skipped one make 5
// finished. The timer goes on after the last release, so an empty bag is an ordinary case.
void Stage::Spawn(float gravityScale) {
    if (listVirusId.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(listVirusId.size()));
    const int id = listVirusId[static_cast<size_t>(index)];
    VirusDataRef row = VirusDataHelper::Instance()->GetVirus(id);
    engine::GameObject* go = nullptr;
    if (!row) {
        engine::Log::Error("Stage: virus id " + std::to_string(id) +
                           " of the spawn bag has no row in the virus table; it is counted as released and done");
    } else if ((go = makeVirusObject(id))) {
        float x = spawnX();
        if (isEnableTutorial) x = 0;  // the draw above still happens
        go->transform().setLocalPosition({x, 0, 0});
        go->transform().setLocalEulerAngles({0, 0, 0});
        if (auto* virus = go->GetComponent<Virus>()) {
            // The exact float comparison works because the tutorial passes this very member, which
            // is then used as it stands. Other values go into FallSpeed with a term proportional
            // to the cuts made so far.
            const float g =
                gravityScale == gravityScaleForTutorial
                    ? gravityScale
                    : row->FallSpeed(speedCurrentStage, gravityScale, speedCutStep * static_cast<float>(numberCut));
            virus->SetUp(row, this, numberSpawn, g);
        } else {
            engine::Log::Error("Stage: the template of virus id " + std::to_string(id) +
                               " has no Virus; it is counted as released and done");
            engine::Destroy(go);
            go = nullptr;
        }
    }
    listVirusId.erase(listVirusId.begin() + index);
    if (go) {
        listVirusObjects.emplace_back(go);
        ++numberSpawn;
        return;
    }
    // What cannot be released still counts, so the stage can reach its result.
    const std::string name = virusName(numberSpawn);
    ++numberSpawn;
    markVirusDone(name);
    selfCheckStageStatus();
}

// Draws from the whole table with repeats and never uses it up. What cannot be released is simply
// left out: an endless run has no total that has to be reached.
void Stage::SpawnEnlessMode(float gravityScale) {
    const auto& rows = VirusDataHelper::Instance()->listVirusData;
    if (rows.empty()) {
        engine::Log::Error("Stage: the virus table is empty; the endless run cannot release anything");
        return;
    }
    const int index = engine::Random::Range(0, static_cast<int>(rows.size()));
    VirusDataRef row = rows[static_cast<size_t>(index)];
    if (!row) return;
    engine::GameObject* go = makeVirusObject(row->id);
    if (!go) return;
    go->transform().setLocalPosition({spawnX(), 0, 0});
    go->transform().setLocalEulerAngles({0, 0, 0});
    if (auto* virus = go->GetComponent<Virus>()) {
        const float g = row->FallSpeed(speedCurrentStage, gravityScale, speedCutStep * static_cast<float>(numberCut));
        virus->SetUp(row, this, numberSpawn, g);
    }
    listVirusObjects.emplace_back(go);
    ++numberSpawn;
}

// The score is updated first, because selfCheckStageStatus further down ranks the stage by it and
// may end the play within this call. The virus is marked as done before that check, or the last
// cut would not end the stage.
void Stage::SubmitCutVirus(Virus* virus) {
    if (!virus) return;
    if (playerObject) playerObject->PlayAttackAnimation();
    if (virus->data) score += virus->data->score;
    PlayerProfileHelper::Instance()->CurrentStageScore = score;
    showBlood(virus);
    ShowBubbles(virus);
    refreshGamePlayView();
    rewardCut(*virus);
    if (isEnableTutorial) tutorialStatus = TutorialStatus::PlayerActionComplete;
    // Each cut passes speedCutStep to the viruses still active, while later releases get the same
    // step times numberCut through FallSpeed.
    for (auto& ref : listVirusObjects) {
        engine::GameObject* go = ref.get();
        if (!go) continue;
        if (auto* other = go->GetComponent<Virus>(); other && other->IsActive)
            other->IncreaseGravityScale(speedCutStep);
    }
    markVirusDone(virus->gameObject().name());
    selfCheckStageStatus();
    ++numberCut;
    // The limit moves by stepPerCutting per cut, and std::max keeps it from falling below
    // MaxLimitCutting, so that constant is the floor here. With a start of 4, a step of -0.5 and a
    // floor of 1, six cuts give 1 and a seventh leaves it there.
    const float limit = std::max(startLimitCuttingLine + stepPerCutting * static_cast<float>(numberCut),
                                 GlobalGameplayConfig::MaxLimitCutting);
    placeLimitCutting(limit);
}

// Counts the virus as finished without adding to the score, so an uncut virus still brings the
// stage nearer its end. Reports after the play has ended are ignored.
void Stage::SubmitCollideDestroyer(Virus* virus) {
    if (state != StageStatus::Playing || !virus) return;
    refreshGamePlayView();
    markVirusDone(virus->gameObject().name());
    selfCheckStageStatus();
}

// Names must be unique within a play: the size of this list is compared with the row's total, so a
// repeated name is logged and not counted twice.
void Stage::markVirusDone(const std::string& name) {
    if (std::find(listKilledVirusName.begin(), listKilledVirusName.end(), name) != listKilledVirusName.end()) {
        engine::Log::Error(DuplicateVirusNameMessage);
        return;
    }
    listKilledVirusName.push_back(name);
}

// Called after each virus is marked as done. Nothing is decided until both counts equal the row's
// total; then the fever is judged first and the score second.
void Stage::selfCheckStageStatus() {
    if (selectedGameMode != GameMode::Normal || state != StageStatus::Playing) return;
    if (!stageData) {
        engine::Log::Error("Stage: the stage row is gone; the result cannot be decided");
        return;
    }
    const int total = stageData->TotalVirus;
    if (numberSpawn != total || static_cast<int>(listKilledVirusName.size()) != total) return;
    state = StageStatus::Complete;
    EarnStar = 0;
    auto* profile = PlayerProfileHelper::Instance();
    // The virus that brought the fever to its limit may be the stage's last one:
    // a feverish character has lost, whatever the score.
    const bool feverReached = profile->CurrentStagePlayerTemp >= GlobalGameplayConfig::DeathStageTemp;
    if (feverReached) {
        profile->EarnedStar = 0;
        lose(LoseCause::Fever);
        return;
    }
    // The highest threshold is tried first. A score below the one-star mark but not below the pass
    // mark wins without a star: with a pass at 50 and one star at 80, 60 wins with 0 stars and 49
    // loses.
    if (score >= static_cast<float>(stageData->point_3_star)) {
        EarnStar = 3;
    } else if (score >= static_cast<float>(stageData->point_2_star)) {
        EarnStar = 2;
    } else if (score >= static_cast<float>(stageData->point_1_star)) {
        EarnStar = 1;
    } else if (score < static_cast<float>(stageData->point_pass_level)) {
        profile->EarnedStar = 0;
        lose(LoseCause::Score);
        return;
    }
    state = StageStatus::Win;
    profile->EarnedStar = EarnStar;
    GameManager::Instance()->SubmitCompleteStage(true);
}

// The name has to be kept before lose, which leads to the result popup. A second call finds the
// status at Lose and changes nothing.
void Stage::ForceGameOver(Virus* cutVirus) {
    if (state != StageStatus::Playing) return;
    gameOverVirusName = cutVirus && cutVirus->data ? cutVirus->data->name : std::string();
    lose(LoseCause::GameOverVirus);
}

void Stage::lose(LoseCause cause) {
    // Told before the session hears of it: the popup it opens names the cause.
    loseCause = cause;
    state = StageStatus::Lose;
    GameManager::Instance()->SubmitCompleteStage(false);
}

// Answers only while a tutorial virus is frozen and waiting (status None); at other times a tap
// has no effect here. The hint is shown again at the virus's present place.
void Stage::SubmitTapOnPinnedVirus(Virus* virus) {
    if (!virus || state != StageStatus::Playing || !isEnableTutorial || tutorialStatus != TutorialStatus::None) return;
    if (GameplayScreens* screens = GameplayScreens::Find()) {
        const engine::Vector3 p = virus->transform().position();
        screens->ShowTutorialAtPosition(true, {p.x, p.y});
        screens->RepeatTutorialHint();
    }
}

void Stage::rewardCut(Virus& virus) {
    // The "+N" over the cut, then the run of cuts it belongs to.
    if (scorePopTemplate && virus.data) {
        engine::GameObject* go = engine::Instantiate(scorePopTemplate, bloodPivot.get());
        // Beside the cut, clear of the name tag that rises over it (on the inner side near a wall).
        const engine::Vector3 vp = virus.transform().position();
        // Right of the cut unless the virus is at 1.86 or beyond: at x = 1 the pop shows at 1.62,
        // at x = 2 it moves inwards to 1.38.
        const float side = vp.x < kScorePopSide * 3 ? kScorePopSide : -kScorePopSide;
        go->transform().setPosition({vp.x + side, vp.y, bloodPivot ? bloodPivot->position().z - 2 : -2.0f});
        if (auto* pop = go->GetComponent<ScorePop>()) pop->SetUp(virus.data->score);
        std::erase_if(scorePops_, [](const engine::Ref<engine::GameObject>& r) { return !r; });
        scorePops_.emplace_back(go);
    }
    Blade* blade = playerObject && playerObject->blade ? playerObject->blade.get() : nullptr;
    // Without a blade the stroke is -1, which never joins a run, so each such cut counts as 1.
    const int run = combo_.Add(blade ? blade->strokeSerial() : -1, engine::Time::timeAsDouble());
    if (run < CutCombo::kCombo) return;
    // Sounds mark the second and the fourth cut of a run; the third and those from the fifth on
    // only reach ShowCombo.
    if (run == CutCombo::kCombo || run == CutCombo::kSuperCombo) {
        auto* audio = AudioHandler::Instance();
        if (PlayerProfileHelper::Instance()->isEnableSound() && audio->audioSettings) {
            const AudioContent& e =
                run == CutCombo::kCombo ? audio->audioSettings->combo : audio->audioSettings->super_combo;
            audio->Play(e.clip, 0, false, e.volume, e.output, nullptr);
        }
    }
    if (GameplayScreens* screens = GameplayScreens::Find()) screens->ShowCombo(run);
}

void Stage::CompleteStage() {
    if (limitCuttingObject) limitCuttingObject->SetActive(false);
    // A play that ended on a tutorial cut (a short first stage) never got to take its hint
    // down: it must not stay over the result.
    if (isEnableTutorial && state != StageStatus::Playing)
        if (GameplayScreens* screens = GameplayScreens::Find()) screens->ShowTutorialAtPosition(false, {0, 0});
}

// The stage changes the limit through here, so the stored value and the visible line move
// together.
void Stage::placeLimitCutting(float limit) {
    GameManager::Instance()->curLimitCutting = limit;
    if (limitCuttingObject) limitCuttingObject->transform().setLocalPosition({0, limit, 0});
}

void Stage::refreshGamePlayView() {
    if (GameplayScreens* screens = GameplayScreens::Find()) screens->UpdateGamePlayUI();
}

void Stage::fadeSprites(engine::GameObject& effect) {
    for (engine::SpriteRenderer* sr : effect.GetComponentsInChildren<engine::SpriteRenderer>())
        CustomUtils::AnimationHelper::fadeOut(sr, GlobalGameplayConfig::ShowBloodDuration);
}

void Stage::showBlood(Virus* virus) {
    if (!virus) {
        engine::Log::Error("Stage.showBlood: no virus was given");
        return;
    }
    if (!virus->bloodTemplate) {
        engine::Log::Error("Stage.showBlood: " + virus->gameObject().name() + " has no blood template");
        return;
    }
    engine::GameObject* fx = engine::Instantiate(virus->bloodTemplate, bloodPivot.get());
    const engine::Vector3 vp = virus->transform().position();
    const float z = bloodPivot ? bloodPivot->position().z : 0.0f;
    fx->transform().setPosition({vp.x, vp.y, z});
    // Turned 45 degrees back from the virus's own angle: a virus at 30 gives an effect at -15.
    const engine::Vector3 e = virus->transform().eulerAngles();
    fx->transform().setEulerAngles({e.x, e.y, e.z - 45});
    listBloodObjects.emplace_back(fx);
    fadeSprites(*fx);
}

void Stage::ShowBubbles(Virus* virus) {
    if (!virus) {
        engine::Log::Error("Stage.ShowBubbles: no virus was given");
        return;
    }
    if (!virus->bloodBubblesTemplate) {
        engine::Log::Error("Stage.ShowBubbles: " + virus->gameObject().name() + " has no bubble template");
        return;
    }
    const engine::Vector3 vp = virus->transform().position();
    const float z = bloodPivot ? bloodPivot->position().z : 0.0f;
    const int id = virus->data ? virus->data->id : 0;
    // Five bubbles are pushed up and to the right, five down and to the left: dx and dy are each
    // drawn between s and half of s, so they share the sign of s, which alternates with i. For i =
    // 1 both lie between -1 and -0.5.
    for (int i = 0; i < 10; ++i) {
        engine::GameObject* fx = engine::Instantiate(virus->bloodBubblesTemplate, bloodPivot.get());
        fx->transform().setPosition({vp.x, vp.y, z - 1});
        if (auto* bubble = fx->GetComponent<BloodBubble>()) {
            const float s = i % 2 == 0 ? 1.0f : -1.0f;
            const float dx = engine::Random::Range(s, s * 0.5f);
            const float dy = engine::Random::Range(s, s * 0.5f);
            bubble->SetUp(id, {dx, dy});
        }
        listBloodObjects.emplace_back(fx);
        fadeSprites(*fx);
    }
}

// GameManager sends these strings as the cause in its stage-end event, so a changed string changes
// what is reported. None gives an empty text.
const char* LoseCauseName(LoseCause cause) {
    switch (cause) {
        case LoseCause::Fever:
            return "fever";
        case LoseCause::Score:
            return "score";
        case LoseCause::GameOverVirus:
            return "game_over_virus";
        case LoseCause::None:
            break;
    }
    return "";
}

}  // namespace Quellora

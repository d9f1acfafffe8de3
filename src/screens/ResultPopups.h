#pragma once
// The popups that close a stage (win, lose), the rating prompt, the message
// popup, and the star widgets they show. Beside what the Parts give them, the
// result popups explain the result: the score against the marks, the cause of
// a loss, and the best score with a "NEW BEST" badge when it was beaten.
#include <cstdint>
#include <string>
#include <vector>

#include "data/GameTypes.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/ClipAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace Quellora {

// One star of a row; it shows its normal or selected picture.
class LittleStarButton : public engine::Component {
public:
    int32_t starIdx = 0;
    std::string normalSprite;
    std::string selectedSprite;
    engine::Ref<engine::ui::Image> starImage;

    void SetSelected(bool selected);
};

// Holds a row of star objects.
class ResultGroupStar : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> listStars;
};

// What both result popups say about the best score (GameManager::lastRecord).
struct BestScoreView {
    engine::Ref<engine::ui::Label> bestText;       // "Best 120", "Best before: 96"; empty on a first play
    engine::Ref<engine::GameObject> newBestBadge;  // shown when the best was beaten

    void Show();
};

class PopupWin : public engine::Component {
public:
    engine::Ref<engine::ui::Label> stageNumber;
    engine::Ref<engine::ui::Label> scoreNumber;
    int32_t earnedStars = 0;
    std::vector<engine::Ref<engine::GameObject>> listStars;
    engine::Ref<engine::ClipAnimation> anim;
    engine::Ref<engine::ui::Button> nextButton;
    GameMode gameMode = GameMode::Normal;
    engine::Ref<engine::GameObject> groupNormalMode;
    engine::Ref<engine::GameObject> groupEndlessMode;
    engine::Ref<engine::ui::Label> txtstageEndless;
    // "SCORE 96", and under each star the score it takes.
    engine::Ref<engine::ui::Label> scoreText;
    engine::Ref<engine::ui::Label> markTexts[3];
    // How the endless run ended.
    engine::Ref<engine::ui::Label> endlessCause;
    BestScoreView best;

    void OnEnable() override;
    void PressNextStage();
    void PressHome();

private:
    void showStars();
};

class PopupLose : public engine::Component {
public:
    engine::Ref<engine::ui::Label> stageNumber;
    // Why: "FEVER!" and "Your temperature reached 39°", the score against the pass mark,
    // or the game-over virus that was cut.
    engine::Ref<engine::ui::Label> causeTitle;
    engine::Ref<engine::ui::Label> causeText;
    BestScoreView best;

    void OnEnable() override;
    void PressRetry();
    void PressMainMenu();
};

class PopupRating : public engine::Component {
public:
    std::vector<engine::Ref<LittleStarButton>> listStars;
    engine::Ref<engine::ui::Button> btnYes;
    engine::Ref<engine::ui::Button> btnNo;
    int32_t ratedStar = 5;

    void OnEnable() override;
    void PressStar(LittleStarButton* starButton);
    void PressYes();
    void PressNo();

private:
    void updateYes();
};

class PopupMessage : public engine::Component {
public:
    engine::Ref<engine::ui::Label> txtTitle;
    engine::Ref<engine::ui::Label> txtMessage;
    std::string title = "Dummy title";
    std::string message = "Dummy Message";

    // Shown the next time the popup is shown.
    void SetUp(const std::string& _title, const std::string& _message);
    void OnEnable() override;
    void PressOk();
};

// The two lines of a lost play's cause: title and explanation.
struct LoseReason {
    std::string title, text;
};
LoseReason LoseReasonOf(const class Stage& stage);

}  // namespace Quellora

#pragma once
// The player's best results, for the menu's stage row, the result popups and the HUD.
// Kept in the preferences beside the profile, which holds only the stage reached:
// "stage_stars_<id>", "stage_best_<id>" and "endless_best".
namespace Quellora {

// 0 to 3; 0 for a stage never won.
int BestStars(int stageId);
// Keeps the better of the stored and the new result.
void RecordStars(int stageId, int stars);

// The best score of any finished play of the stage (won or lost: a retry is how a stage
// is played again); -1 before its first.
int BestScore(int stageId);
int BestEndlessScore();

// What recording one finished play gave.
struct ScoreRecord {
    int best = 0;          // the best after this play
    int previous = -1;     // the best before it; -1: this was the first play
    bool newBest = false;  // beat an earlier play's best
};
// Keeps the better of the stored and the new score.
ScoreRecord RecordBestScore(int stageId, int score);
ScoreRecord RecordBestEndlessScore(int score);

}  // namespace Quellora

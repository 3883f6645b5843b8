#pragma once
// Which level to play, how far the player has come, the best stars per level.
namespace meta {

class LevelController {
public:
    static int GetCurrentLevel();
    static void SetCurrentLevel(int level);
    static int GetUnlockLevel();
    static void SetUnlockLevel(int level);
    static int GetNumStar(int level, int defaultStar);
    // Keeps the better of the stored and the new count.
    static void SetNumStar(int level, int value);
    // The best score of a won level, 0 before its first win.
    static int GetBestScore(int level);
    // After a win: best stars, and the next level opens when this was the newest one;
    // saved at once.
    static void RecordWin(int level, int numStars);
    // The same, and the best score kept; true when `score` beat the stored best.
    static bool RecordWin(int level, int numStars, int score);
};

}  // namespace meta

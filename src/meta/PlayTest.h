#pragma once
// A level played from the level editor: every way out of the play scene but a replay goes
// back to the editor, and nothing of the run is kept in the player's progress.
namespace meta {

class PlayTest {
public:
    static constexpr int kPlayScene = 2;
    // The scene the play-test returns to; -1 while levels play as usual.
    static int returnScene;
    // The draft's level, current while the play-test runs. It is never written to the save:
    // an app killed mid-test would otherwise come back to a level that has no file.
    static int level;

    static bool Active() { return returnScene >= 0; }
    // Plays `level` from the scene `from`: the play scene loads it as the current level.
    static void Begin(int level, int from);
    static void End();
    // A scene a play-test asks for, as it is loaded: anything but the play scene is the way back.
    static int Redirect(int sceneIndex);
};

}  // namespace meta

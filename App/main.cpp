// The `game` executable: runs the game headless.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", GAME_VERSION);
            return 0;
        }
    std::printf("Game engine %s\n", GAME_VERSION);
    return 0;
}

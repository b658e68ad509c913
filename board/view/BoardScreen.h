#pragma once
// The board on screen as a shell starts and watches it: the screen's templates go in before
// the board scene is registered (they replace a headless board's), and Shown tells when the
// start-up has finished and the board stands on screen.
namespace Blendora::Game::Field {

class BoardScreen {
public:
    // The board view, cell and element view templates, and the art's icon templates.
    static void Register();
    // Whether the running scene's board view is built, with its cells.
    static bool Shown();
};

}  // namespace Blendora::Game::Field

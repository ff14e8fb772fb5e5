#pragma once
// What a page tells the game that a desktop window does not: the page was
// hidden (a tab switch, the phone locked, the browser sent to the
// background). SDL's own handlers see the window's blur, not every way a
// page is hidden, and the animation frames stop while it is, so the game
// would not notice until it came back; this turns the page's
// visibilitychange into SDL's "going to the background" event, which the
// SDL backend already treats as a focus loss (a held press is let go, never
// fired; a level opens its pause window).
namespace Engine::Web {

void watchPage();

}  // namespace Engine::Web

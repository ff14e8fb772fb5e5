// Emscripten library functions the page needs that nothing of emscripten's
// own pulls in: SDL's Web Audio driver (built outside emscripten's ports)
// calls autoResumeAudioContext (the audio context starts suspended until the
// first touch or key, and this resumes it then) and dynCall (its mixing
// callback). app/web_main.cpp calls bubbles_page_deps once so they are kept.
mergeInto(LibraryManager.library, {
  bubbles_page_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  bubbles_page_deps: function() {},
});

#pragma once
// What a running game depends on outside its own scene: the file locations,
// the settings store, the device, the HTTP client, the host activity, the
// backend that shows the scene, the audio output and the trace (off unless
// the game was asked for one). The composition root
// (the app, or a test fixture with fakes) builds each once and hands the
// record to the Runtime; the Scene holds it and every behaviour reaches it
// through its node (node().scene().services()).
//
// Every member is a reference: a service that is not wired does not compile.
// The record itself does not own anything; whoever built it keeps the
// services alive for as long as the scene runs.
namespace Engine {

class Backend;
class Device;
class Files;
class HostActivity;
class Http;
class Prefs;
class Trace;
namespace Audio {
class AudioOutput;
}

struct Services {
    const Files& files;
    Prefs& prefs;
    Device& device;
    Http& http;
    HostActivity& host;
    Backend& backend;
    Audio::AudioOutput& audio;
    Trace& trace;
};

}  // namespace Engine

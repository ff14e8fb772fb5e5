/*
 * Defines the output's virtual destructor, which releases its clip library.
 */
#include "engine/audio/AudioOutput.hpp"

namespace Engine::Audio {

AudioOutput::~AudioOutput() = default;

}  // namespace Engine::Audio

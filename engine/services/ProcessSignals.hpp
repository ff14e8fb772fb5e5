#pragma once
// Signal dispositions the whole process needs, set once at start-up before
// any file is written.
namespace Engine {

// A write past the file-size limit (RLIMIT_FSIZE, set by a shell, a
// container or a quota wrapper) raises SIGXFSZ, whose default action ends the
// process on the spot. Ignored, the same write fails with EFBIG instead and
// takes the path of a full disk: the settings store and the picture cache
// log it and keep the value in memory. Idempotent.
void ignoreFileSizeSignal();

}  // namespace Engine

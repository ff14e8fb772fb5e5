#pragma once
// The argument-table convention shared by the display tweens (uTween) and the
// engine-object tweens: tables of text keys to values, keys matched without
// regard to case, every number read as a float, loop and ease types given as
// enum values or by name, callbacks named by text.
//
// Also the small pieces of the run both tween kinds share: progress of one
// run, the type filter of the class-wide operations, and the comparison the
// conflict check makes between a running tween's table and a newcomer's.
#include <initializer_list>
#include <string_view>

#include "core/Hashtable.hpp"
#include "engine/objecttween/TweenEasing.hpp"

enum class TweenLoopType { none = 0, loop = 1, pingPong = 2 };

namespace Engine {
class Node;
}

namespace TweenArgs {

// A table from alternating keys and values, in order. An odd number of items
// logs "Tween Error: Hash requires an even number of arguments!" and gives
// null. A key that is not text is skipped with an error line; a key given
// twice keeps its last value, with a warning.
HashtableRef Hash(std::initializer_list<Value> items);

// Turns every int and double value of args into a float, in args itself,
// and returns a new table with the same values under lower-case keys. Two
// keys that differ only in case are a caller error: the first one is kept,
// with a warning.
HashtableRef ModifyArgs(Hashtable& args);
// The same new table without touching args (numbers are converted in the
// copy only).
HashtableRef Normalised(const Hashtable& args);

// "looptype": a number 0..2 is taken as the enum value; text is read as a
// loop-type name ignoring case, or as a number in text. Absent: none.
// Anything else: the warning "uTween: Unsupported loopType supplied! Default
// will be used." and none.
TweenLoopType ReadLoopType(const Value* value);
// "easetype": the same reading over the 33 curve names, with the warning
// "uTween: Unsupported easeType supplied! Default will be used." and
// fallback both as the default and after the warning. The engine-object
// tweens pass warn = false: for them an unknown name ("easeOutIn", which the
// bubble's burst asks for every time) simply means the default curve.
TweenEaseType ReadEaseType(const Value* value, TweenEaseType fallback, bool warn = true);

// A float from the table (any number kind), or fallback when absent or not
// a number.
float ReadFloat(const Hashtable& args, std::string_view key, float fallback);
bool ReadBool(const Hashtable& args, std::string_view key, bool fallback);

// The type filter of Pause, Resume, Stop and Count: the first n characters of
// type followed by method (n = filter length), ignoring case, equal the
// filter. A filter longer than type and method together matches nothing.
bool TypeMatches(std::string_view type, std::string_view method, std::string_view filter);

// Equality as the conflict check sees it: numbers, texts and booleans by
// value; points, objects, tables, lists and records by identity; two empty
// values are equal.
bool ValuesEqual(const Value& a, const Value& b);
// True when the newcomer's table would repeat the running one: the same
// number of entries and, for every key of the newcomer but "id", an equal
// value under the same key in the running table.
bool SameTween(const Hashtable& running, const Hashtable& newcomer);

enum class CallbackOutcome { None, Sent, NotText };
// The callback of kind ("onstart", "onupdate" or "oncomplete") as a named
// message: nothing when the table lacks kind or holds "ischild"; a value
// that is not text logs "uTween Error: Callback method references must be
// passed as a String!" and sends nothing (NotText: the caller ends the
// tween). The receiver is kind + "target" (a node, or any behaviour: its
// node) when present, else fallback; a receiver that is gone, or has no
// handler of that name, ignores it. kind + "params" is the argument.
CallbackOutcome SendCallback(const Hashtable& args, std::string_view kind, Engine::Node* fallback);

// Progress of one run: runningTime over time, counted down on a backward
// ping-pong leg. A zero (or negative) time is over at once.
inline float Percentage(float runningTime, float time, bool reverse) {
    const float p = time > 0 ? runningTime / time : 1.0f;
    return reverse ? 1.0f - p : p;
}
// The run still has steps to make.
inline bool Unfinished(float percentage, bool reverse) { return reverse ? percentage > 0 : percentage < 1; }
// Where a run ends: the nearer end of 0..1.
inline float Settled(float percentage) { return percentage > 0.5f ? 1.0f : 0.0f; }

}  // namespace TweenArgs

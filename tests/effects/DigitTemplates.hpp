#pragma once
// The ten digit pictures "digit0".."digit9" on the "ScoreNum" sheet, as the
// effects' tests and benchmarks need them; returns their names in order.
#include <string>

#include "core/Value.hpp"
#include "engine/Template.hpp"

inline ValueList addDigitTemplates(Engine::TemplateLibrary& t) {
    ValueList digits;
    for (int d = 0; d < 10; ++d) {
        Engine::TemplateNode n;
        n.name = "digit" + std::to_string(d);
        n.sprite.emplace();
        n.sprite->setTexture("ScoreNum");
        t.add(n.name, n);
        digits.emplace_back(n.name);
    }
    return digits;
}

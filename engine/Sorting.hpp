#pragma once
// What every drawn component shares: the sorting layer by name, the order
// within it, and the enabled flag. Drawing and the pointer's top-most rule
// both rank by these (layer, then order). A change counts as a change of
// the scene's drawing (see ChangeMark).
#include <string>
#include <string_view>

#include "engine/ChangeMark.hpp"

namespace Engine {

class Node;

class Sorting {
public:
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void setSortingLayerName(std::string_view name) {
        if (name == sortingLayerName_) return;
        sortingLayerName_ = name;
        changed_();
    }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) {
        if (order == sortingOrder_) return;
        sortingOrder_ = order;
        changed_();
    }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on) {
        if (on == enabled_) return;
        enabled_ = on;
        changed_();
    }

protected:
    ChangeMark changed_;  // bound by the node it is added to

private:
    friend class Node;
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    bool enabled_ = true;
};

}  // namespace Engine

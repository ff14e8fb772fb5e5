#pragma once
// What every drawn component shares: the sorting layer by name, the order
// within it, and the enabled flag. Drawing and the pointer's top-most rule
// both rank by these (layer, then order).
#include <string>
#include <string_view>

namespace Engine {

class Sorting {
public:
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void setSortingLayerName(std::string_view name) { sortingLayerName_ = name; }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

private:
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    bool enabled_ = true;
};

}  // namespace Engine

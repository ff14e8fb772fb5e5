#pragma once
// Objects that follow the screen fitting: Adapte() moves the object by the
// margin the fitting cut off (see ScreenAdaptation).
namespace Tavolin::Core::Display {

class IAdapte {
public:
    virtual ~IAdapte() = default;
    virtual void Adapte() = 0;
};

}  // namespace Tavolin::Core::Display

/*
 * Binds the clip, button and bitmap-text classes to the texts that template data uses to ask for
 * them. The text is the only link between data and class, so renaming one here breaks data that
 * still uses the old one.
 */
#include "display/WidgetTypes.hpp"

#include "display/ImageText.hpp"
#include "display/MovieClip.hpp"
#include "display/MovieClips.hpp"
#include "display/SimpleButton.hpp"
#include "engine/BehaviourTypes.hpp"
#include "engine/Node.hpp"

namespace Tavolin::Core::Display {

void registerWidgetTypes(Engine::BehaviourTypes& types) {
    types.add<MovieClip>("MovieClip");
    types.add<MovieClips>("MovieClips");
    types.add<MultipleView>("MultipleView");
    types.add<SimpleButton>("SimpleButton");
    types.add<Fonts::ImageText>("ImageText");
    types.add<Fonts::MoveImageTxt>("MoveImageTxt");
}

}  // namespace Tavolin::Core::Display

#pragma once

#include "engine/core/Component.h"
#include "engine/render/RectTransform.h"

namespace engine {

// Base of the UI components: they draw over their object's RectTransform,
// which is added with them when the object has none.
class UIElement : public Component {
public:
    RectTransform& rect() const { return *rect_; }

protected:
    void onAttach() override;

private:
    RectTransform* rect_ = nullptr;
};

} // namespace engine

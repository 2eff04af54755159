// The pointer's coming and going over a control's widget (internal to the layer): Qt's enter and
// leave events become the control's OnMouseEnter and OnMouseLeave, queued to its logic thread,
// and the control's Cursor becomes the widget's cursor.
#pragma once

#include <QWidget>
#include <memory>

#include "component_link.h"
#include "vcl/cursors.h"

namespace vcl::internal {

// Watches the widget itself (not the widgets inside it: the pointer moving between them stays
// over the control).
void WatchHover(QWidget& widget, const std::shared_ptr<ComponentLink>& link);

// Shows the cursor over the widget; crDefault gives the widget its own back. A value without a
// shape here counts as crDefault.
void ApplyCursor(QWidget& widget, TCursor cursor);

}  // namespace vcl::internal

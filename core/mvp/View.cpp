/*
 * Raises the view's events; a presenter's disposal hangs on the destroy one.
 */
#include "core/mvp/View.h"

namespace Blendora::Core::MVP {

void View::Initialize() { _initializeEvent.raise(); }

void View::onDestroy() { _destroyEvent.raise(); }

}  // namespace Blendora::Core::MVP

/*
 * Defines the logging category lcUiKit under the name "tivora.uikit".
 */
#include "UiKitLog.h"

Q_LOGGING_CATEGORY(lcUiKit, "tivora.uikit")

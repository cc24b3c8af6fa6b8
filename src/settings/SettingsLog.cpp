/*
 * Defines the settings logging category, named "tivora.settings".
 */
#include "SettingsLog.h"

Q_LOGGING_CATEGORY(lcSettings, "tivora.settings")

/*
 * Defines the logging category under which every localisation warning and info line is written.
 */
#include "L10nLog.h"

Q_LOGGING_CATEGORY(lcL10n, "tivora.l10n")

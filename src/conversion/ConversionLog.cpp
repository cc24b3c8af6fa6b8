/*
 * Defines the logging category that the conversion code writes its messages under.
 */
#include "ConversionLog.h"

Q_LOGGING_CATEGORY(lcConversion, "tivora.conversion")

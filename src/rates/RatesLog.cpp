/*
 * Defines lcRates, the logging category shared by the rates code.
 */
#include "RatesLog.h"

Q_LOGGING_CATEGORY(lcRates, "tivora.rates")

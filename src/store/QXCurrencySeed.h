#pragma once

#include <span>

/// The currencies a new database is seeded with, and the rows older files gain on upgrade. Rates are units
/// per one US dollar, as the decimal text stored in the rate column.
struct QXSeedCurrency {
    const char *shortName;
    const char16_t *symbol;
    const char *text; ///< the seed rate, or for the version 1.1 rows the legacy sprite position
};

namespace QXCurrencySeed
{
/// Fiat currencies and precious metals (and BTC), in insertion order.
std::span<const QXSeedCurrency> fiat();
/// The cryptocurrency batch, in insertion order. XCP is already in the fiat batch; its insert here is rejected.
std::span<const QXSeedCurrency> cryptocurrencies();
/// The rows added by the version 1.1 upgrade; `text` holds the icon position, the rate keeps its default.
std::span<const QXSeedCurrency> version11();
} // namespace QXCurrencySeed

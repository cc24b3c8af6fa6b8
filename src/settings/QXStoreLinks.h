#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

/// The deployment's addresses: the product's and the maker's store identifiers, the store pages built from
/// them, the maker's social page, the privacy policy, the support mail address and the maker's notice under
/// the about screen. Read from the environment at start-up (see fromEnvironment()); the defaults are
/// placeholders that a release replaces.
struct QXStoreLinks {
    QString applicationID; ///< TIVORA_STORE_ID: the product's store identifier
    QString developerID; ///< TIVORA_MAKER_STORE_ID: the maker's store identifier
    /// TIVORA_STORE_PAGE_URL: the product's store page; "%1" stands for the product's identifier.
    QString productPageFormat;
    /// TIVORA_STORE_REVIEW_URL: the store page where a review of the product is written; "%1" as above.
    QString reviewPageFormat;
    /// TIVORA_STORE_MAKER_URL: the store page listing the maker's applications; "%1" is the maker's identifier.
    QString developerPageFormat;
    QString socialPage; ///< TIVORA_SOCIAL_URL: the maker's page on Facebook
    QString privacyPolicyPage; ///< TIVORA_PRIVACY_URL
    QString supportAddress; ///< TIVORA_SUPPORT_MAIL: where feedback mail goes
    QString makerNotice; ///< TIVORA_MAKER_NOTICE: the one line under the thanks text of the about screen

    [[nodiscard]] static QXStoreLinks defaults();
    /// The defaults, with each value the environment sets instead. A malformed value (an address that is not
    /// http or https, an identifier with other characters than letters, digits, ".", "_" and "-", a mail
    /// address without "@") is refused: `error` describes it and the default stays.
    [[nodiscard]] static QXStoreLinks fromEnvironment(const QProcessEnvironment &environment, QString *error);

    [[nodiscard]] QUrl productPageUrl() const;
    [[nodiscard]] QUrl reviewPageUrl() const;
    [[nodiscard]] QUrl developerPageUrl() const;
    [[nodiscard]] QUrl socialPageUrl() const { return QUrl(socialPage); }
    [[nodiscard]] QUrl privacyPolicyUrl() const { return QUrl(privacyPolicyPage); }

    [[nodiscard]] static bool isWebAddress(const QString &address);
};

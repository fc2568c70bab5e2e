#pragma once

// Shown texts are written in French where they are used and pass through `translate`, which
// gives them in the active language and fills their "%@" places with the caller's values.

#include "core/SystemLanguage.h"
#include "core/TranslationTable.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The text in the active language with its placeholders filled in one pass: "%n$@" takes
// argument n, each "%@" takes the next argument; a value is never read again for placeholders.
QString translate(const QString &french, const QStringList &args = {});

// Whether English is active: the "language" setting when it is "fr" or "en"; otherwise the
// desktop's choice (`systemPrefersEnglish`). Read afresh at every call.
bool isEnglish();

// The locale for dates and numbers: "en_US" when English is active, "fr_FR" otherwise.
QLocale formattingLocale();

// A French text with "%@" where each value goes, and the values, built piece by piece.
struct TranslationText
{
    QString key;
    QStringList arguments;

    TranslationText &append(const QString &literal);
    TranslationText &appendTranslationArgument(const QString &value);
    TranslationText &appendTranslationNumber(qint64 value);
    QString translated() const { return translate(key, arguments); }
};


// The language state seen by QML. The `Tr` singleton (Tr.qml) reads `revision` in `t()` so that
// every binding using it is evaluated again when the "language" setting changes.
class TranslationState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY languageChanged)
    Q_PROPERTY(bool english READ english NOTIFY languageChanged)
    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)

public:
    explicit TranslationState(QObject *parent = nullptr);

    int revision() const { return m_revision; }
    bool english() const { return isEnglish(); }
    QString localeName() const { return formattingLocale().name(); }

    Q_INVOKABLE QString translate(const QString &text, const QStringList &args = {}) const;

signals:
    void languageChanged();

private:
    int m_revision = 0;
};

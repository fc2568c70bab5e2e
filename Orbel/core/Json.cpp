/*
 * Turns raw bytes into Qt JSON values and reads typed fields from them, throwing DecodeError at
 * the first value that does not fit. Bytes pass one parser that refuses malformed text, then a
 * check of the top-level shape. Field readers join a lookup by key with a type check: the lookup
 * settles missing and null, the check settles the type, and both put the key in the error text. No
 * state is kept between calls.
 */
#include "core/Json.h"

#include <QJsonDocument>
#include <QJsonParseError>

DecodeError::DecodeError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

// The constructor stored the text as UTF-8 and this decodes it as UTF-8, so keys with accents or
// other non-ASCII letters come back intact.
QString DecodeError::message() const
{
    return QString::fromStdString(what());
}

namespace Json {
namespace {

// Does not return, so a caller can use the value straight after its check without an else. The key
// "age" with the problem "null" gives the message "age: null".
[[noreturn]] void fail(const QString &what, const char *problem)
{
    throw DecodeError(what + QLatin1String(": ") + QLatin1String(problem));
}

QJsonValue required(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    // The end iterator names no value, so this test must come before anything looks through it.
    if (it == object.constEnd())
        fail(key, "missing");
    // An explicit null is told apart from absence: {"a":null} reports "a: null", while {} reports
    // "a: missing".
    if (it->isNull())
        fail(key, "null");
    return *it;
}

// Missing and null both mean absent.
std::optional<QJsonValue> optional(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull())
        return std::nullopt;
    return *it;
}

bool toBool(const QJsonValue &value, const QString &what)
{
    // Checked first because QJsonValue::toBool does not fail on another type: it would quietly
    // answer false for "true" or 1.
    if (!value.isBool())
        fail(what, "not a Boolean");
    return value.toBool();
}

double toDouble(const QJsonValue &value, const QString &what)
{
    // Qt answers true here for every JSON number, so 3 passes and comes out as 3.0.
    if (!value.isDouble())
        fail(what, "not a number");
    return value.toDouble();
}

QJsonArray toArray(const QJsonValue &value, const QString &what)
{
    if (!value.isArray())
        fail(what, "not an array");
    return value.toArray();
}

QJsonDocument parseDocument(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Malformed text is refused here, so the callers only have to check the shape of a document
    // that did parse.
    if (error.error != QJsonParseError::NoError)
        throw DecodeError(QLatin1String("invalid JSON: ") + error.errorString());
    return document;
}

} // namespace

QJsonObject parseObject(const QByteArray &bytes)
{
    const QJsonDocument document = parseDocument(bytes);
    if (!document.isObject())
        fail(QStringLiteral("document"), "not an object");
    return document.object();
}

QJsonArray parseArray(const QByteArray &bytes)
{
    const QJsonDocument document = parseDocument(bytes);
    if (!document.isArray())
        fail(QStringLiteral("document"), "not an array");
    return document.array();
}

QJsonValue parseValue(const QByteArray &bytes)
{
    // QJsonDocument only takes objects and arrays at the top; wrap to read any value.
    const QByteArray wrapped = QByteArrayLiteral("[") + bytes + QByteArrayLiteral("]");
    const QJsonArray array = parseArray(wrapped);
    // Empty input becomes [] with no element and 1,2 becomes [1,2] with two; both are refused. The
    // check also guards first(), which needs an array that is not empty.
    if (array.size() != 1)
        fail(QStringLiteral("document"), "not one value");
    return array.first();
}

QString toString(const QJsonValue &value, const QString &what)
{
    if (!value.isString())
        fail(what, "not a string");
    return value.toString();
}

QJsonObject toObject(const QJsonValue &value, const QString &what)
{
    if (!value.isObject())
        fail(what, "not an object");
    return value.toObject();
}

qint64 toInt64(const QJsonValue &value, const QString &what)
{
    if (!value.isDouble())
        fail(what, "not a number");
    // toInteger answers its default unless the number is whole and fits in 64 bits: two
    // different defaults tell a real value from a refusal.
    const qint64 a = value.toInteger(0);
    // For 3.5 the two calls answer 0 and 1, which differ, so it is refused. A real 0 answers 0
    // twice and a real 1 answers 1 twice, so neither is mistaken for a default.
    const qint64 b = value.toInteger(1);
    if (a != b)
        fail(what, "not a whole number");
    return a;
}

QString requiredString(const QJsonObject &object, const QString &key)
{
    return toString(required(object, key), key);
}

std::optional<QString> optionalString(const QJsonObject &object, const QString &key)
{
    // Only absence gives none. A value that is present with the wrong type still throws, as it
    // does in the other optional readers.
    if (const auto value = optional(object, key))
        return toString(*value, key);
    return std::nullopt;
}

bool requiredBool(const QJsonObject &object, const QString &key)
{
    return toBool(required(object, key), key);
}

std::optional<bool> optionalBool(const QJsonObject &object, const QString &key)
{
    if (const auto value = optional(object, key))
        return toBool(*value, key);
    return std::nullopt;
}

double requiredDouble(const QJsonObject &object, const QString &key)
{
    return toDouble(required(object, key), key);
}

std::optional<double> optionalDouble(const QJsonObject &object, const QString &key)
{
    if (const auto value = optional(object, key))
        return toDouble(*value, key);
    return std::nullopt;
}

qint64 requiredInt64(const QJsonObject &object, const QString &key)
{
    return toInt64(required(object, key), key);
}

std::optional<qint64> optionalInt64(const QJsonObject &object, const QString &key)
{
    if (const auto value = optional(object, key))
        return toInt64(*value, key);
    return std::nullopt;
}

QJsonObject requiredObject(const QJsonObject &object, const QString &key)
{
    return toObject(required(object, key), key);
}

std::optional<QJsonObject> optionalObject(const QJsonObject &object, const QString &key)
{
    if (const auto value = optional(object, key))
        return toObject(*value, key);
    return std::nullopt;
}

QJsonArray requiredArray(const QJsonObject &object, const QString &key)
{
    return toArray(required(object, key), key);
}

std::optional<QJsonArray> optionalArray(const QJsonObject &object, const QString &key)
{
    if (const auto value = optional(object, key))
        return toArray(*value, key);
    return std::nullopt;
}

QList<QString> requiredStringList(const QJsonObject &object, const QString &key)
{
    // A missing key throws, while an empty array gives an empty list. Each element is checked
    // under its own name, so a number in third place of "tags" reports "tags[2]: not a string".
    const QJsonArray array = requiredArray(object, key);
    QList<QString> result;
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        result.append(toString(array.at(i), key + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')));
    return result;
}

} // namespace Json

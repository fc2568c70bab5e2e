#pragma once

// Strict decoding of outside JSON: a required key must be present with its exact type, integers
// must be whole, an optional key may be missing or null, unknown keys are ignored and one bad
// element fails the whole answer or file.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

class DecodeError : public std::runtime_error
{
public:
    explicit DecodeError(const QString &message);
    QString message() const;
};

namespace Json {

// Parses a whole document; anything else than the expected top-level shape throws.
QJsonObject parseObject(const QByteArray &bytes);
QJsonArray parseArray(const QByteArray &bytes);
QJsonValue parseValue(const QByteArray &bytes);

QString requiredString(const QJsonObject &object, const QString &key);
std::optional<QString> optionalString(const QJsonObject &object, const QString &key);
bool requiredBool(const QJsonObject &object, const QString &key);
std::optional<bool> optionalBool(const QJsonObject &object, const QString &key);
double requiredDouble(const QJsonObject &object, const QString &key);
std::optional<double> optionalDouble(const QJsonObject &object, const QString &key);
qint64 requiredInt64(const QJsonObject &object, const QString &key);
std::optional<qint64> optionalInt64(const QJsonObject &object, const QString &key);
QJsonObject requiredObject(const QJsonObject &object, const QString &key);
std::optional<QJsonObject> optionalObject(const QJsonObject &object, const QString &key);
QJsonArray requiredArray(const QJsonObject &object, const QString &key);
std::optional<QJsonArray> optionalArray(const QJsonObject &object, const QString &key);
QList<QString> requiredStringList(const QJsonObject &object, const QString &key);

// Whole numbers only: 3 and 3.0 pass, 3.5 and 1e300 do not.
qint64 toInt64(const QJsonValue &value, const QString &what);
QString toString(const QJsonValue &value, const QString &what);
QJsonObject toObject(const QJsonValue &value, const QString &what);

// Decodes every element of an array with T::fromJson; the first bad element fails the list.
template<class T>
QList<T> decodeList(const QJsonArray &array, const QString &what)
{
    QList<T> result;
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        result.append(T::fromJson(toObject(array.at(i), what + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'))));
    return result;
}

template<class T>
QList<T> requiredList(const QJsonObject &object, const QString &key)
{
    return decodeList<T>(requiredArray(object, key), key);
}

template<class T>
QJsonArray encodeList(const QList<T> &values)
{
    QJsonArray array;
    for (const T &value : values)
        array.append(value.toJson());
    return array;
}

// Writes an optional field only when it is present.
inline void insertOptional(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

inline void insertOptional(QJsonObject &object, const QString &key, const std::optional<qint64> &value)
{
    if (value)
        object.insert(key, *value);
}

} // namespace Json

#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

class Standin;

// What the stand-in's room page recorded of one kind ("update", "post", "resize", "visitor"), in
// the order the page did it.
QList<QJsonObject> roomPageRecord(const Standin &standin, const QString &kind);

#pragma once

#include "adb/adb_pairing.h"

#include <QAbstractListModel>
#include <QtQmlIntegration>

// Phones that advertise wireless debugging on the network and that adb does not list yet, as
// rows with their service name and address.
class NetworkPhoneModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the Wi-Fi connect controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, AddressRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<MdnsService> &phones() const { return _phones; }
    // Replaces the rows when they differ, so an unchanged round does not rebuild the list.
    void setPhones(const QList<MdnsService> &phones);

Q_SIGNALS:
    void countChanged();

private:
    QList<MdnsService> _phones;
};

/*
 * Serves the phones to views by role and swaps the whole list under a model reset when it differs.
 */
#include "network_phone_model.h"

int NetworkPhoneModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(_phones.size());
}

QVariant NetworkPhoneModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _phones.size())
        return {};
    const MdnsService &phone = _phones.at(index.row());
    switch (role) {
    case NameRole:
        return phone.instance;
    case AddressRole:
        return phone.address();
    default:
        return {};
    }
}

QHash<int, QByteArray> NetworkPhoneModel::roleNames() const
{
    return {{NameRole, "name"}, {AddressRole, "address"}};
}

void NetworkPhoneModel::setPhones(const QList<MdnsService> &phones)
{
    if (phones == _phones)
        return;
    // Taken before the assignment, after which both sizes would be equal; replacing two phones
    // with two others resets the rows without countChanged.
    const bool countChanges = phones.size() != _phones.size();
    beginResetModel();
    _phones = phones;
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

#include "SnakeState.h"

#include "session/LayoutState.h"
#include "session/Session.h"

SnakeState::SnakeState(QObject* parent) : CartState(parent), m_productList(RecordRoles::product()) {
    // The cart's fields are the Cart's to reset; the tiles follow the emptied catalogue (SnakeLogic).
    connect(&Session::instance(), &Session::ended, this,
            [this] { setCurrentCategoryId(QStringLiteral("all")); });
}

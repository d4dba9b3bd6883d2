/*
 * Sets up the product list with the roles of RecordRoles::product().
 */
#include "SnakeState.h"

#include "pages/layout/LayoutState.h"

SnakeState::SnakeState(QObject* parent) : CartState(parent), m_productList(RecordRoles::product()) {}

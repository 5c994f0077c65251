#include "engine/layout/IndentManager.h"

#include <algorithm>

namespace qv {

void IndentManager::AddLeftFloat(int rightX, int top, int bottom) {
    const void* owner = CurrentID;
    CurrentID = nullptr;
    const int i = AddLeft(rightX - LfEdge, top);
    L[static_cast<std::size_t>(i)]->Bottom = bottom;
    CurrentID = owner;
}

void IndentManager::AddRightFloat(int leftX, int top, int bottom) {
    const void* owner = CurrentID;
    CurrentID = nullptr;
    const int i = AddRight(leftX - LfEdge, top);
    R[static_cast<std::size_t>(i)]->Bottom = bottom;
    CurrentID = owner;
}

int IndentManager::ClearDistance(int clear, int y) const {
    const int left = std::max(0, ClearLeftY() - y - 1);
    const int right = std::max(0, ClearRightY() - y - 1);
    switch (clear) {
    case 1:
        return left;
    case 2:
        return right;
    case 3:
        return std::max(left, right);
    default:
        return 0;
    }
}

} // namespace qv

/*
 * Builds, combines, inverts and applies 4x4 transforms. The translate, rotate and scale factories
 * all go through trs, and the products stack up: multiplyPoint divides multiplyPoint3x4, which
 * adds the translation to multiplyVector. Storage order matters only where toGlm and fromGlm copy
 * the floats for determinant and inverse.
 */
#include "engine/math/Matrix4x4.h"

#include "engine/math/GlmInterop.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::trs(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // Each column is the image of one axis: rotated first, then stretched by that axis's own
    // factor.
    Vector3 columns[3] = {rotation * Vector3::right() * scale.x, rotation * Vector3::up() * scale.y,
                          rotation * Vector3::forward() * scale.z};
    // Starts as the identity, so the bottom row stays 0, 0, 0, 1, as multiplyPoint3x4 assumes.
    Matrix4x4 r;
    for (int col = 0; col < 3; ++col) {
        r(0, col) = columns[col].x;
        r(1, col) = columns[col].y;
        r(2, col) = columns[col].z;
    }
    r(0, 3) = position.x;
    r(1, 3) = position.y;
    r(2, 3) = position.z;
    return r;
}

Matrix4x4 Matrix4x4::translate(const Vector3& offset) {
    return trs(offset, Quaternion::identity(), Vector3::one());
}

Matrix4x4 Matrix4x4::rotate(const Quaternion& rotation) {
    return trs(Vector3::zero(), rotation, Vector3::one());
}

Matrix4x4 Matrix4x4::scale(const Vector3& factors) {
    return trs(Vector3::zero(), Quaternion::identity(), factors);
}

Matrix4x4 Matrix4x4::inverse() const {
    glm::mat4 g = toGlm(*this);
    float det = glm::determinant(g);
    // Only an exact zero, NaN or infinity is rejected; a uniform scale of 0.001 (determinant about
    // 1e-9) is still inverted.
    if (det == 0.0f || !std::isfinite(det)) {
        return zero();
    }
    return fromGlm(glm::inverse(g));
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            r(row, col) = (*this)(col, row);
        }
    }
    return r;
}

float Matrix4x4::determinant() const {
    return glm::determinant(toGlm(*this));
}

Vector3 Matrix4x4::multiplyPoint(const Vector3& p) const {
    const Matrix4x4& a = *this;
    // For a TRS matrix w is 1; for perspectiveLH it is p.z, which makes distant points shrink.
    float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    return multiplyPoint3x4(p) / w;
}

Vector3 Matrix4x4::multiplyPoint3x4(const Vector3& p) const {
    return multiplyVector(p) + Vector3((*this)(0, 3), (*this)(1, 3), (*this)(2, 3));
}

Vector3 Matrix4x4::multiplyVector(const Vector3& v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r = Matrix4x4::zero();
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Order matters: translate by 1 times scale by 2 takes x = 3 to 7, the reverse to
                // 8.
                sum += a(row, k) * b(k, col);
            }
            r(row, col) = sum;
        }
    }
    return r;
}

} // namespace engine

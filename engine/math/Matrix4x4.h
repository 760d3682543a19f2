#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstddef>

namespace engine {

// 4x4 float matrix acting on column vectors (M * v), stored column-major so data() can be uploaded as is:
// element (row, col) is m[col * 4 + row] and the translation sits in m[12], m[13], m[14].
// Default-constructed matrices are the identity.
struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4x4 identity() { return {}; }
    static constexpr Matrix4x4 zero() {
        Matrix4x4 z;
        z.m = {};
        return z;
    }
    // Scales, then rotates, then translates.
    static Matrix4x4 trs(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 translate(const Vector3& offset);
    static Matrix4x4 rotate(const Quaternion& rotation);
    static Matrix4x4 scale(const Vector3& factors);

    constexpr float operator()(int row, int col) const {
        return m[static_cast<std::size_t>(col) * 4 + static_cast<std::size_t>(row)];
    }
    constexpr float& operator()(int row, int col) {
        return m[static_cast<std::size_t>(col) * 4 + static_cast<std::size_t>(row)];
    }
    const float* data() const { return m.data(); }

    // The zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;

    // Full projective transform, divided by the resulting w (for projection matrices).
    Vector3 multiplyPoint(const Vector3& point) const;
    // Affine transform, ignoring the bottom row: faster when the matrix is a TRS.
    Vector3 multiplyPoint3x4(const Vector3& point) const;
    // Rotation and scale only, no translation: for directions.
    Vector3 multiplyVector(const Vector3& vector) const;
};

// a * b applies b first, then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);

} // namespace engine

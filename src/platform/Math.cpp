/*
 * Converts rotations between quaternions, angles and directions, blends them, parses hex colours
 * and eases values towards a target. The rotation code expects unit quaternions, and since q and
 * -q are the same rotation, the blends and Angle allow for the sign of the dot product. SmoothDamp
 * keeps no state of its own: the caller holds the velocity between calls.
 */
#include "platform/Math.h"

#include <cstdio>
#include <cstring>

namespace platform {

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): z first, then x, then y.
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push sinx just past 1, where asin would give NaN.
    float ex = std::fabs(sinx) >= 1.0f ? std::copysign(90.0f, sinx) : std::asin(sinx) * kRad2Deg;
    float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
    float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
    // Negative angles come out as their positive equal: -90 becomes 270.
    auto wrap = [](float a) { return Mathf::Repeat(a, 360.0f); };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // up parallel to forward gives no right axis, so z stands in for up; if forward lies along z
    // as well, the x axis is used.
    if (r.SqrMagnitude() == 0.0f) r = Vector3::Cross({0, 0, 1}, f).Normalized();
    if (r.SqrMagnitude() == 0.0f) r = {1, 0, 0};
    Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times one component of the result. Picking w when the trace is
    // positive, and otherwise the component with the largest diagonal entry, keeps that divisor
    // away from zero. For forward (0,0,-1) the diagonal is -1, 1, -1, so the y branch runs with s
    // = 4 and gives (0,1,0,0), a half turn about y.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Flipping b when the dot is negative takes the shorter way round.
    float sign = dot < 0 ? -1.0f : 1.0f;
    return Quaternion{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t,
                      a.z + (b.z * sign - a.z) * t, a.w + (b.w * sign - a.w) * t}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    // Nearly equal rotations make sin(theta) too small to divide by, and over so short an arc a
    // straight blend is almost the same.
    if (dot > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(dot);
    float sa = std::sin((1 - t) * theta) / std::sin(theta);
    float sb = std::sin(t * theta) / std::sin(theta);
    return Quaternion{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}
        .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // The dot is the cosine of half the angle, hence the doubling: 0.7071 gives 90 degrees. The
    // min keeps rounding from turning acos into NaN.
    return 2.0f * std::acos(std::min(dot, 1.0f)) * kRad2Deg;
}

bool Color::FromHex(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Alpha stays 255 when only six digits are given; "#ff8000" becomes about (1, 0.502, 0, 1).
    // out is written only on success.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        char buf[3] = {text[1 + 2 * i], text[2 + 2 * i], 0};
        char* end = nullptr;
        unsigned long c = std::strtoul(buf, &end, 16);
        if (!end || *end != 0) return false;
        v[i] = static_cast<unsigned>(c);
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

namespace Mathf {
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // The exact decay, so the same smoothing time gives the same path at any frame rate.
    float exp = std::exp(-x);
    // From rest at 0 towards 1 with smoothTime 0.2 and a 1/60 s step, omega is 10, temp is about
    // -0.167 and the result about 0.012, so the motion starts gently.
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float result = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        // result equals target by now, so the velocity becomes 0; the test only avoids 0/0.
        velocity = deltaTime > 0 ? (result - target) / deltaTime : 0.0f;
    }
    return result;
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime) {
    // Each axis runs alone with its own velocity, so one can reach its target before the others.
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}
}  // namespace Mathf

}  // namespace platform

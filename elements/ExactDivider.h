#pragma once
// Division by a divisor that stays the same for a whole picture, done as a
// multiply and a shift, with exactly the quotient of integer division
// (toward zero) for every dividend of magnitude below 2^24.
//
// Why it is exact: for 0 <= n < 2^N and a divisor 1 <= d < 2^31, let l be
// the smallest integer with 2^l >= d and m = ceil(2^(N+l) / d). Then
// m = (2^(N+l) + e) / d with 0 <= e < d, so
//     n m / 2^(N+l) = n / d + n e / (d 2^(N+l)),
// and the second term is below 2^N d / (d 2^(N+l)) = 2^-l <= 1 / d. Writing
// n = q d + r with 0 <= r <= d - 1, the whole lies in [q, q + (d-1)/d + 1/d),
// that is in [q, q + 1): its floor is q. With N = 24, m <= 2^(N+1), so the
// product n m stays below 2^49 (well inside 64 bits) and the shift N + l is
// at most 55. Signs are handled apart, which makes it truncate toward zero
// as the language's division does.

#include <QtGlobal>

class ExactDivider {
public:
    static constexpr int kBits = 24;
    // Dividends must stay strictly within -kLimit .. kLimit.
    static constexpr qint64 kLimit = qint64(1) << kBits;

    // Any divisor but 0 and the most negative int.
    explicit ExactDivider(int nDivisor)
        : m_bNegative(nDivisor < 0)
    {
        const quint64 d = quint64(nDivisor < 0 ? -qint64(nDivisor) : qint64(nDivisor));
        int l = 0;
        while ((quint64(1) << l) < d)
            ++l;
        m_nShift = kBits + l;
        m_nMagic = ((quint64(1) << m_nShift) + d - 1) / d;
    }

    int operator()(int n) const
    {
        const bool negative = n < 0;
        const quint64 magnitude = quint64(negative ? -qint64(n) : qint64(n));
        const int q = int((magnitude * m_nMagic) >> m_nShift);
        return negative != m_bNegative ? -q : q;
    }

    // The quotient of 0 <= n < kLimit by a positive divisor, without the
    // sign handling.
    int NonNegative(int n) const { return int((quint64(quint32(n)) * m_nMagic) >> m_nShift); }

private:
    quint64 m_nMagic = 1;
    int m_nShift = 0;
    bool m_bNegative = false;
};

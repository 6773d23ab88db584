// New pixel buffers for whole pictures: large ones laid out as any image's,
// shared and detached as any image's, small ones plain images.

#include "platform/LargeImage.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(LargeImage, BehavesAsAnyImageOfItsSize)
{
    for (const QSize& size : {QSize(3000, 1001), QSize(1, 3000000), QSize(17, 3), QSize(2048, 1024)}) {
        QImage image = NewArgbImage(size.width(), size.height());
        ASSERT_FALSE(image.isNull()) << size.width() << "x" << size.height();
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(image.bytesPerLine(), size.width() * 4);
        image.fill(qRgba(1, 2, 3, 4));
        image.setPixel(size.width() - 1, size.height() - 1, qRgba(9, 8, 7, 6));

        // A copy shares the pixels until one side writes.
        QImage copy = image;
        EXPECT_EQ(copy.constBits(), image.constBits());
        copy.setPixel(0, 0, qRgba(5, 5, 5, 5));
        EXPECT_NE(copy.constBits(), image.constBits());
        EXPECT_EQ(image.pixel(0, 0), qRgba(1, 2, 3, 4));
        EXPECT_EQ(copy.pixel(size.width() - 1, size.height() - 1), qRgba(9, 8, 7, 6));

        // Written in place while it is the only one.
        const uchar* before = image.constBits();
        image.bits()[0] = 0x55;
        EXPECT_EQ(image.constBits(), before);
    }
    EXPECT_TRUE(NewArgbImage(0, 10).isNull());
    EXPECT_TRUE(NewArgbImage(10, -1).isNull());
}

#pragma once

class ResponsiveWidget {
public:
    // The shorter side of a landscape window, or the width of any other window, below 600.
    static bool isSmallScreen(double width, double height) {
        return width > height ? height < 600 : width < 600;
    }
};

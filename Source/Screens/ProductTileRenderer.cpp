/*
 * Composes a tile in two passes over one image, so that the slow scaling can run apart from the
 * text drawing. renderPicture creates the image with the fitted picture and the panel, and
 * drawCaption then writes on it; the order matters because the nearly opaque panel would hide text
 * drawn before it. Caption text and colour are both worked out from the same installer fields of
 * the entry.
 */
#include "ProductTileRenderer.h"

juce::String ProductTileRenderer::getCaptionText (const FileListStruct& entry)
{
    auto text = entry.name + " v." + entry.VersionString + " - " + entry.SizeString;

    if (entry.Installer)
    {
        if (entry.installedVersion.isEmpty())
            text << "\n(NOT INSTALLED)";

        if (entry.updateAvailable)
            text << "\n(UPDATE AVAILABLE)";
    }

    return text;
}

juce::Colour ProductTileRenderer::getCaptionColour (const FileListStruct& entry)
{
    if (entry.Installer)
    {
        if (entry.updateAvailable)
            return juce::Colours::green;

        if (entry.installedVersion.isEmpty())
            return juce::Colours::red;
    }

    return juce::Colours::black;
}

juce::Rectangle<float> ProductTileRenderer::getPictureBounds (int pictureWidth, int pictureHeight)
{
    // Also keeps the divisions below from dividing by zero.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {};

    // The smaller ratio fits both ways: a 648 x 243 picture has ratios 0.5 and 1.0, so it becomes
    // 324 x 121.5 and sits at y (243 - 121.5) / 2 = 60.75.
    const auto scale = juce::jmin ((float) tileWidth / (float) pictureWidth,
                                   (float) pictureAreaHeight / (float) pictureHeight);
    const auto width = (float) pictureWidth * scale;
    const auto height = (float) pictureHeight * scale;

    return { ((float) tileWidth - width) * 0.5f, ((float) pictureAreaHeight - height) * 0.5f, width, height };
}

juce::Image ProductTileRenderer::render (const FileListStruct& entry, const juce::Image& picture)
{
    auto tile = renderPicture (picture);
    drawCaption (tile, entry);
    return tile;
}

juce::Image ProductTileRenderer::renderPicture (const juce::Image& picture)
{
    // A software image: it is drawn on a worker thread.
    juce::Image tile (juce::Image::ARGB, tileWidth, tileHeight, true, juce::SoftwareImageType());
    juce::Graphics g (tile);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    if (picture.isValid())
    {
        // The transform scales first and moves second, so the offset is in tile pixels and is not
        // itself scaled.
        const auto area = getPictureBounds (picture.getWidth(), picture.getHeight());

        if (! area.isEmpty())
            g.drawImageTransformed (picture,
                                    juce::AffineTransform::scale (area.getWidth() / (float) picture.getWidth(),
                                                                  area.getHeight() / (float) picture.getHeight())
                                        .translated (area.getX(), area.getY()));
    }

    g.setColour (juce::Colour (panelColour));
    // The panel starts at y 248, five pixels below the picture area's 243, so it does not cover
    // the picture.
    g.fillRoundedRectangle (getPanelBounds(), panelCornerSize);

    return tile;
}

void ProductTileRenderer::drawCaption (juce::Image& tile, const FileListStruct& entry)
{
    juce::Graphics g (tile);
    // One colour serves the whole caption, so the install status also tints the name line.
    g.setColour (getCaptionColour (entry));
    g.setFont (juce::Font (captionFontHeight, juce::Font::plain));
    g.drawMultiLineText (getCaptionText (entry), captionStartX, captionBaselineY, tileWidth,
                         juce::Justification::centred);
}

#pragma once

namespace pf {

/// The scale of the scene's resolution that holds a frame rate. Fed the length of each frame, it
/// lowers the scale in steps when frames run long and raises it again when there is room, within
/// [minimum, 1]. A software rasteriser's pixel work grows with the square of the scale, and the
/// median of a window of frames keeps a single hitch (a load, a first draw) from moving it.
class DynamicResolution {
public:
    static constexpr int kWindow = 12;    ///< frames behind each decision
    static constexpr float kStep = 0.05f; ///< the scale moves on a grid of this
    /// A frame this long or longer is a stall (a load, the window dragged), not the scene's cost.
    static constexpr double kStallSeconds = 0.25;
    /// A frame the player sees as a hitch: the scale steps down when two frames of a window run
    /// this long, and does not step up into a scale where they would.
    static constexpr double kHitchSeconds = 0.05;

    /// The frame rate to hold and the lowest scale allowed; a rate of 0 or less holds none
    /// (scale 1). Keeps the scale when only the minimum changes, clamped to it.
    void SetTarget(float fps, float minimumScale);
    /// One frame's length in seconds (frames that are not positive and finite are ignored).
    /// Returns the scale for the next frame.
    float AddFrame(double seconds);
    float scale() const { return _scale; }
    /// Starts the next window afresh (a scene change), keeping the scale.
    void Restart() { _count = 0; }

private:
    float _fps = 0.0f;
    float _minimum = 1.0f;
    float _scale = 1.0f;
    double _frames[kWindow] = {};
    int _count = 0;
};

} // namespace pf

#pragma once
// Registers the world map's pooled templates ("Level", "EpisodeTitle", the theme backgrounds) and its
// screen members ("WorldScene", "WorldOverlay") with the screen catalogue.
void RegisterWorldScreens();

-- Blurs, four times (100 passes each), the 1024x1024 texture the loading screen hit-tests every
-- frame.
local s = Sprite() s:SetName('LoadGap.Blurred') s:SetTexture('Loading/Big.png') s:SetFullTextureRect()
for k = 1, 4 do s:BlurTexture(100) end
GameStateSystem():RunScript('Scripts/Finish.lua')

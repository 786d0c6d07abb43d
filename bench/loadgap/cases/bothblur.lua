-- Blurs the 512x512 texture the loading screen blurs too (cases/screen/bothblur.lua), one
-- pass at a time, 240 times: both sides' blurs of one texture take turns.
local s = Sprite() s:SetName('LoadGap.SharedBlur') s:SetTexture('Loading/Mid.png') s:SetFullTextureRect()
for k = 1, 240 do s:BlurTexture(1) end
GameStateSystem():RunScript('Scripts/Finish.lua')

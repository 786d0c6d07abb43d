-- The loading screen's part of the shared-blur case: one pass over the texture the loading
-- state keeps blurring, every loading frame.
Shared = Sprite() Shared:SetName('LoadGap.SharedBlurScreen') Shared:SetTexture('Loading/Mid.png')
Shared:SetFullTextureRect() Shared:SetPosition(600, 100) Shared:Show()

function CaseFrame()
  Shared:BlurTexture(1)
end

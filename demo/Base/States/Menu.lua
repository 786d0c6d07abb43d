-- The menu: a title over the night sky, a ball that drifts, a "play" and a "quit"
-- button, a star that answers clicks on its own shape only, a name field that takes
-- typed letters, a paragraph of wrapped text, a short looping video and an animated
-- pointer, with its own music. Return or the green button starts the game; so does the
-- menu itself once the player has left it alone for Settings.menuIdleSeconds.
Menu = { frames = 0, name = '', letters = {}, idle = 0, woke = false, leaving = false }
Menu.background = Game.MakeSprite('Menu.Background', 'Textures/MenuBackground.png', 0, 0, 0)
Menu.title = Game.MakeSprite('Menu.Title', 'Textures/Title.png', 256, 120, 10)
GameStateSystem():RunScript('Scripts/Text.lua')
Menu.font = DemoText.Font()
Menu.heading = DemoText.Line('NIGHT  BALLS', 420, 173, 15, 255, 225, 120)
Menu.paragraph = DemoText.Block('Click PLAY or press Return to start, or click the star to turn it. In the ' ..
  'game the arrows steer a ball, a click sends the blue ball round the wall, P pauses, and Escape comes back here.',
  192, 570, 640, 180, 15)
Menu.ball = Game.Mover(Game.MakeSprite('Menu.Ball', 'Textures/Ball.png', 480, 400, 20), 480, 400, 90, -60, 64, 64)
Menu.gui = GUISystem()

-- A button over a sprite: lit while the pointer is over it, `onClick` on a click.
function Menu.MakeButton(name, texture, x, y, onClick)
  local sprite = Game.MakeSprite(name, texture, x, y, 30)
  local button = ButtonControl()
  button:SetPosition(x, y)
  button:SetSize(192, 64)
  button:RegisterAllActions("#Menu.Light('" .. name .. "', 1)", "#Menu.Light('" .. name .. "', 0)", onClick)
  return { sprite = sprite, button = button }
end

function Menu.Light(name, on)
  local b = Menu.buttons[name]
  if on == 1 then b.sprite:SetColor(255, 255, 160, 255) else b.sprite:SetColor(255, 255, 255, 255) end
end

Menu.buttons = {}
Menu.buttons['Menu.Play'] = Menu.MakeButton('Menu.Play', 'Textures/PlayButton.png', 416, 330, "#Menu.Play()")
Menu.buttons['Menu.Quit'] = Menu.MakeButton('Menu.Quit', 'Textures/QuitButton.png', 416, 410, "#GameStateSystem():Quit()")
Menu.labels = { DemoText.Line('PLAY', 482, 351, 31, 255, 255, 255), DemoText.Line('QUIT', 482, 431, 31, 255, 255, 255) }

-- The star: its button takes the star sprite's shape, texel by texel, so the pointer
-- lights it and a click sets it turning only on the star itself, not in the gaps
-- between its points. It turns about its centre, and the shape turns with it, at a
-- steady speed in degrees a second (sprite angles are degrees).
Menu.star = Game.MakeSprite('Menu.Star', 'Textures/Star.png', 208, 394, 30)
Menu.star:SetHotSpot(64, 64)
Menu.starSpin = 0
Menu.starAngle = 0
Menu.starSpeed = 120
Menu.starButton = ButtonControl()
Menu.starButton:SetCollisionSprite('Menu.Star')
Menu.starButton:RegisterAllActions('#Menu.LightStar(1)', '#Menu.LightStar(0)',
  '#Menu.starSpin = 1 - Menu.starSpin; Menu.Woke()')

-- Its light must show on a yellow star, where a tint barely does: lit, the star is
-- brightened (its colour is added to the texels) and ringed in white by a copy of
-- itself drawn a little larger behind it, whose texels all become white the same way.
-- The ring is only drawn, never hit: the button knows the star's own shape alone.
Menu.starRing = Game.MakeSprite('Menu.StarRing', 'Textures/Star.png', 208, 394, 29)
Menu.starRing:SetHotSpot(64, 64)
Menu.starRing:SetHorizontalScale(1.15)
Menu.starRing:SetVerticalScale(1.15)
Menu.starRing:SetBlendMode(3)
Menu.starRing:SetColor(255, 255, 255, 255)
Menu.starRing:Hide()

function Menu.LightStar(on)
  if on == 1 then
    Menu.star:SetBlendMode(3)
    Menu.star:SetColor(40, 45, 100, 255)
    Menu.starRing:Show()
  else
    Menu.star:SetBlendMode(2)
    Menu.star:SetColor(255, 255, 255, 255)
    Menu.starRing:Hide()
  end
end

-- The name field: each typed letter adds a block; Backspace (8) takes one away.
Menu.field = Game.MakeSprite('Menu.NameField', 'Textures/NameField.png', 352, 500, 30)
Menu.edit = EditBoxControl()
Menu.edit:RegisterAction(1, '#Menu.Typed()')
Menu.edit:Enable()

function Menu.Typed()
  Menu.Woke()
  local c = Menu.edit:GetLastKeyCharValue()
  local count = #Menu.letters
  if c == 13 then
    Menu.Play()
  elseif c == 8 then
    if count > 0 then
      Menu.letters[count]:Hide()
      Menu.letters[count] = nil
    end
  elseif c >= 32 and count < 24 then
    local letter = Game.MakeSprite('Menu.Letter' .. (count + 1), 'Textures/Letter.png', 364 + 12 * count, 512, 31)
    Menu.letters[count + 1] = letter
  end
end

function Menu.Play()
  if not Menu.leaving then
    Menu.leaving = true
    GameStateSystem():ChangeState('game')
  end
end

-- The player is there: the wait before the menu starts the game by itself begins again.
function Menu.Woke()
  Menu.idle = 0
  Menu.woke = true
end

-- The pointer is set up once the menu is shown: the loading screen swaps in its own
-- pointer while a state loads, which ends any animation.
Menu.pointer = Game.MakeSprite('Menu.Pointer', 'Textures/Cursor.png', 0, 0, 0)
Menu.pointer:SetTextureRect(0, 0, 32, 32)
Menu.pointer:Hide()

-- Controls: Return starts the game at once. The name field takes the keys that type
-- a character while it is active, Return among them, so it answers Return too.
-- Bindings are one set for the whole game and run in whichever state is current, so
-- the menu starts from none: the game's keys would call functions only it defines.
Menu.input = InputDeviceManager()
Menu.input:Clear()
Menu.input:RegisterKeyboardAction('Return', '', '#Menu.Play()', '')

-- Any other key, a mouse button or the wheel shows the player is there. Keys that type
-- reach the name field instead (Menu.Typed), but not with Control held, nor keys that
-- type nothing, so every key is bound; a click on a control runs the control's text.
Menu.wakingKeys = {
  'Back', 'Tab', 'LeftShift', 'RightShift', 'LeftControl', 'RightControl', 'LeftAlt', 'RightAlt', 'Pause',
  'Capital', 'Escape', 'Space', 'PageUp', 'PageDown', 'End', 'Home', 'Insert', 'Delete', 'Left', 'Up', 'Right',
  'Down', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K',
  'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 'LeftWin', 'RightWin', 'Apps',
  'NumPad0', 'NumPad1', 'NumPad2', 'NumPad3', 'NumPad4', 'NumPad5', 'NumPad6', 'NumPad7', 'NumPad8', 'NumPad9',
  'Multiply', 'Add', 'Subtract', 'Decimal', 'Divide', 'Apostrophe', 'Comma', 'Minus', 'Period', 'Slash', 'Equals',
  'LeftBracket', 'RightBracket', 'Backslash', 'Semicolon', 'Grave', 'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8',
  'F9', 'F10', 'F11', 'F12', 'NumLock', 'ScrollLock', 'PrintScreen',
}
for i = 1, #Menu.wakingKeys do
  Menu.input:RegisterKeyboardAction(Menu.wakingKeys[i], '', '#Menu.Woke()', '')
end
Menu.input:RegisterMouseAction('LeftButton', '', '#Menu.Woke()', '')
Menu.input:RegisterMouseAction('RightButton', '', '#Menu.Woke()', '')
Menu.input:RegisterMouseAction('MiddleButton', '', '#Menu.Woke()', '')
Menu.input:RegisterMouseAction('RollAxis', '', '#Menu.Woke()', '')

Game.PlayMusic('Music/Menu.ogg')

-- Videos are read from disk relative to the game's folder, not from the packs.
Menu.video = SpriteVideo()
Menu.video:SetName('Menu.Video')
Menu.video:SetVideoFile('Base/Videos/Intro.ogv')
Menu.video:SetPosition(848, 616)
Menu.video:SetPriority(30)
Menu.video:SetLoop(1)
Menu.video:Show()
Menu.video:Play()

-- The wait is counted in game time, frame by frame; a frame in which the player did
-- something (a binding, a typed key, the star's click, or a move of the pointer, seen
-- here) counts nothing.
function Menu.Wait(dt)
  local x, y = Menu.input:GetMousePosition()
  if Menu.frames > 1 and (x ~= Menu.pointerX or y ~= Menu.pointerY) then
    Menu.Woke()
  end
  Menu.pointerX, Menu.pointerY = x, y
  if Menu.woke then
    Menu.woke = false
  else
    Menu.idle = Menu.idle + dt
  end
  if Settings.menuIdleSeconds > 0 and Menu.idle >= Settings.menuIdleSeconds then
    Menu.Play()
  end
end

function Menu.OnFrame(dt)
  Menu.frames = Menu.frames + 1
  if Menu.frames == 1 then
    Menu.gui:SetCursor('Menu.Pointer')
    Menu.gui:CursorSetNumAnimatedFrames(4)
    Menu.gui:CursorSetAnimationSpeed(2)
    Menu.gui:CursorPlay()
    Menu.gui:ShowCursor()
  end
  local step = Game.Step(dt)
  if Menu.starSpin == 1 then
    Menu.starAngle = (Menu.starAngle + Menu.starSpeed * step) % 360
    Menu.star:SetRotation(Menu.starAngle)
    Menu.starRing:SetRotation(Menu.starAngle)
  end
  if Game.Move(Menu.ball, step) > 0 then
    Game.Effect('Sounds/Bounce.wav')
  end
  Menu.Wait(dt)
end

GameStateSystem():SetUpdaterFunctionName('Menu.OnFrame')
